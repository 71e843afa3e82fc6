// Resonance suppressor.
#include "ResonanceSuppressor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "FilterDesign.h"
#include "FastMath.h"
#include "OnePole.h"

namespace kelu
{

namespace
{
    constexpr float bandQ = 8.0f;
    constexpr float lowestHz = 100.0f;
}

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
    for (int k = 0; k < numBands; ++k)
    {
        envelopes[k] = 0.0f;
        cuts[k] = 0.0f;
        cutFilters[k].setIdentity (0); // no cut, no state
        cutFilters[k].setIdentity (1);
        cutResting[k] = true;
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
        const float highestHz = (float) (0.43 * sampleRate);
        for (int k = 0; k < numBands; ++k)
        {
            const float hz = std::clamp (f.resFocus * bandFactors[k], lowestHz, highestHz);
            frequencies[k] = hz;

            const auto bandpass = designBandpass (sampleRate, hz, bandQ);
            detectors.set (2 * k, bandpass);
            detectors.set (2 * k + 1, bandpass);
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
            cutFilters[k].set (0, peak);
            cutFilters[k].set (1, peak);
            cutResting[k] = cutFilters[k].atRest();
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

void ResonanceSuppressor::process (const Frame& f, Stereo& io, ChainTaps& taps, BlockMeters& meters) noexcept
{
    step (f, io, taps, meters);
}

inline void ResonanceSuppressor::step (const Frame& f, Stereo& io, ChainTaps&, BlockMeters& meters) noexcept
{
    const float pk = std::max (std::abs (io.left), std::abs (io.right));
    broadband = follow (broadband, pk, detectAttack, detectRelease);

    const float amount = std::sqrt (std::clamp (f.resonance * f.warmthAmount / 100.0f, 0.0f, 1.0f));

    // A band must reach this share of the broadband envelope to be cut: 0.85 at sensitivity 0,
    // 0.2 at 100.
    const float threshold = 0.85f - 0.0065f * f.resSensitivity;
    // Nothing is cut below -72 dB; full action from -60 dB. Without an amount every target is
    // a zero, whose sign no cut can tell, so the gate (a log) is not needed.
    const float gate = amount == 0.0f
                           ? 0.0f
                           : std::clamp ((20.0f * std::log10 (std::max (broadband, 1.0e-8f)) + 72.0f) / 12.0f, 0.0f, 1.0f);
    const float reference = std::max (broadband, 1.0e-5f);

    float detectorIn[SectionBank<12>::lanes], detected[SectionBank<12>::lanes];
    for (int j = 0; j < SectionBank<12>::lanes; ++j)
        detectorIn[j] = (j & 1) != 0 ? io.right : io.left;
    detectors.process (detectorIn, detected);

    for (int k = 0; k < numBands; ++k)
    {
        const float bp = std::max (std::abs (detected[2 * k]), std::abs (detected[2 * k + 1]));
        envelopes[k] = follow (envelopes[k], bp, detectAttack, detectRelease);

        float target = 0.0f;
        if (amount != 0.0f)
        {
            const float dominance = std::clamp ((envelopes[k] / reference - threshold) / (1.0f - threshold), 0.0f, 1.0f);
            target = f.resMaxCut * amount * dominance * gate;
        }
        cuts[k] = follow (cuts[k], target, cutAttack, cutRelease);
        meters.maxResCutDb = std::max (meters.maxResCutDb, cuts[k]);
    }

    // The cuts as designed at the last update, band 0 first. A band without cut, settled, is
    // skipped where that changes nothing.
    float x[2] = { io.left, io.right };
    for (int k = 0; k < numBands; ++k)
    {
        if (cutResting[k] && passesRestingSection (x[0]) && passesRestingSection (x[1]))
            continue;
        cutFilters[k].process (x, x);
        cutResting[k] = cutFilters[k].atRest();
    }
    io.left = x[0];
    io.right = x[1];
}

KELU_WIDE_VECTOR_CLONES void ResonanceSuppressor::processBlock (const Frame* frames, Stereo* io, int n, int firstUpdate,
                                        BlockMeters& meters) noexcept
{
    runWithUpdates (*this, frames, n, firstUpdate, [&] (int i) {
        ChainTaps taps;
        step (frames[i], io[i], taps, meters);
    });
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
