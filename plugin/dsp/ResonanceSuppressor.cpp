// Resonance suppressor.
#include "ResonanceSuppressor.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "ControlLaws.h"
#include "FilterDesign.h"
#include "FastMath.h"
#include "OnePole.h"
#include "OnePoleRun.h"

namespace kelu
{

namespace
{
    constexpr float bandQ = 8.0f;
    constexpr float lowestHz = 100.0f;
} // namespace

void ResonanceSuppressor::prepare (double rate)
{
    sampleRate = rate;
    detectAttack = timeCoefficient (0.001, rate);
    detectRelease = timeCoefficient (0.040, rate);
    forgetDesigns();
}

void ResonanceSuppressor::forgetDesigns() noexcept
{
    designedFocus = designedAttackMs = designedReleaseMs = std::numeric_limits<float>::quiet_NaN();
    for (auto& cut : designedCuts)
        cut = std::numeric_limits<float>::quiet_NaN();
}

void ResonanceSuppressor::reset() noexcept
{
    broadband = 0.0f;
    std::fill (std::begin (envelopes), std::end (envelopes), 0.0f);
    for (int k = 0; k < numBands; ++k)
    {
        cuts[k] = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
        {
            cutFilters[2 * k + ch].setIdentity(); // no cut, no state
            cutResting[2 * k + ch] = true;
        }
    }
    detectors.clearStates();
    forgetDesigns();
}

// Each design is redone only when what it depends on has moved since it was made.
void ResonanceSuppressor::update (const Frame& f) noexcept
{
    const bool newFocus = ! (f.resFocus == designedFocus);
    if (newFocus)
    {
        designedFocus = f.resFocus;
        const float highestHz = law::highestFilterHz (sampleRate);
        for (int k = 0; k < numBands; ++k)
        {
            const float hz = std::clamp (f.resFocus * bandFactors[k], lowestHz, highestHz);
            frequencies[k] = hz;

            const auto bandpass = designBandpass (sampleRate, hz, bandQ);
            detectors.set (k, bandpass);
            detectors.set (rightLanes + k, bandpass);
            shapes[k] = peakShape (sampleRate, hz, bandQ);
        }
    }

    for (int k = 0; k < numBands; ++k)
    {
        if (newFocus || ! (cuts[k] == designedCuts[k]))
        {
            designedCuts[k] = cuts[k];
            // The identity while the cut is below 1e-5 dB.
            const auto peak = designPeak (shapes[k], -cuts[k]);
            for (int ch = 0; ch < 2; ++ch)
            {
                cutFilters[2 * k + ch].c = peak;
                cutResting[2 * k + ch] = cutFilters[2 * k + ch].atRest();
            }
        }
    }

    if (! (f.resAttack == designedAttackMs))
    {
        designedAttackMs = f.resAttack;
        cutAttack = msCoefficient (f.resAttack, sampleRate);
    }
    if (! (f.resRelease == designedReleaseMs))
    {
        designedReleaseMs = f.resRelease;
        cutRelease = msCoefficient (f.resRelease, sampleRate);
    }
}

void ResonanceSuppressor::processBlock (const ChainBlock& block, int n) noexcept
{
    runSegments (*this, block, n, [&] (int start, int count) {
        processSegment (block.frames + start, block.signal + start, count, block.meters);
    });
}

// In four sweeps: detection (recursions, sample by sample); each band's cut target (every
// sample on its own, so the sweep vectorises, logarithm included); the cuts' attack and
// release (a recursion); then the cut filters, band after band over the whole segment.
KELU_WIDE_VECTOR_CLONES void ResonanceSuppressor::processSegment (const Frame* frames, Stereo* io, int n,
                                                                  BlockMeters& meters) noexcept
{
    // The band envelopes follow side by side, band k in lane k of one vector: each lane takes
    // exactly the steps of a follower of its own.
    float broadbandAt[segmentLength], envelopeAt[numBands][segmentLength];
    Float8 envelopeRows[segmentLength];
    Float8 bandEnvelopes = load8 (envelopes);
    const Float8 attack = broadcast8 (detectAttack), release = broadcast8 (detectRelease);
    for (int i = 0; i < n; ++i)
    {
        const float peak = std::max (std::abs (io[i].left), std::abs (io[i].right));
        broadbandAt[i] = broadband = follow (broadband, peak, detectAttack, detectRelease);

        // Past the detectors' lanes the outputs read as 0.
        float detectorIn[2 * rightLanes], detected[rightLanes + 8] {};
        for (int j = 0; j < 2 * rightLanes; ++j)
            detectorIn[j] = j < rightLanes ? io[i].left : io[i].right;
        detectors.process (detectorIn, detected);

        const Float8 bandPeaks = max8 (abs8 (load8 (detected)), abs8 (load8 (detected + rightLanes)));
        bandEnvelopes = follow8 (bandEnvelopes, bandPeaks, attack, release);
        envelopeRows[i] = bandEnvelopes;
    }
    store8 (envelopes, bandEnvelopes);

    // The controls side by side first (a loop over the frames themselves does not vectorise).
    float amount[segmentLength], threshold[segmentLength], maxCut[segmentLength];
    for (int i = 0; i < n; ++i)
    {
        amount[i] = frames[i].resonance * frames[i].warmthAmount;
        threshold[i] = frames[i].resSensitivity;
        maxCut[i] = frames[i].resMaxCut;
    }

    bool anyAmount = false;
    for (int i = 0; i < n; ++i)
    {
        amount[i] = law::dynamicsAmount (amount[i]);
        anyAmount = anyAmount || amount[i] != 0.0f;
    }

    // Without an amount every target is +0, and cuts of +0 stay +0 (and raise no meter).
    bool anyCut = false;
    for (int k = 0; k < numBands; ++k)
        anyCut = anyCut || ! isPositiveZero (cuts[k]);
    if (! anyAmount && ! anyCut)
    {
        runCutFilters (io, n);
        return;
    }

    for (int k = 0; k < numBands; ++k)
        for (int i = 0; i < n; ++i)
            envelopeAt[k][i] = envelopeRows[i][k];

    float gate[segmentLength], reference[segmentLength];
    for (int i = 0; i < n; ++i)
    {
        // A band must reach this share of the broadband envelope to be cut: 0.85 at sensitivity
        // 0, 0.2 at 100.
        threshold[i] = 0.85f - 0.0065f * threshold[i];
        gate[i] = law::levelGate (20.0f * fastmath::log10 (std::max (broadbandAt[i], 1.0e-8f)));
        reference[i] = std::max (broadbandAt[i], 1.0e-5f);
    }

    // Without an amount every target is a zero (whatever the level, even a non-finite one).
    float target[numBands][segmentLength];
    for (int k = 0; k < numBands; ++k)
    {
        for (int i = 0; i < n; ++i)
        {
            const float dominance = std::clamp ((envelopeAt[k][i] / reference[i] - threshold[i]) / (1.0f - threshold[i]), 0.0f, 1.0f);
            target[k][i] = choose (amount[i] != 0.0f, maxCut[i] * amount[i] * dominance * gate[i], 0.0f);
        }
    }

    for (int i = 0; i < n; ++i)
    {
        for (int k = 0; k < numBands; ++k)
        {
            cuts[k] = follow (cuts[k], target[k][i], cutAttack, cutRelease);
            meters.maxResCutDb = std::max (meters.maxResCutDb, cuts[k]);
        }
    }

    runCutFilters (io, n);
}

// The cuts as designed at the last update, band 0 first.
void ResonanceSuppressor::runCutFilters (Stereo* io, int n) noexcept
{
    runSectionPairs (cutFilters, cutResting, numBands, &io->left, n);
}

float ResonanceSuppressor::cutDb (int band) const noexcept
{
    return cuts[std::clamp (band, 0, numBands - 1)];
}

float ResonanceSuppressor::bandHz (int band) const noexcept
{
    return frequencies[std::clamp (band, 0, numBands - 1)];
}

} // namespace kelu
