// Three-band upward and downward compressor.
#include "Multiband.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ControlLaws.h"
#include "FastMath.h"
#include "OnePole.h"

namespace kelu
{

namespace
{
    struct BandSettings
    {
        float thresholdDb, attackMs, releaseMs;
        float Frame::*depth;
    };

    constexpr BandSettings bandSettings[Multiband::numBands] = {
        { -18.0f, 12.0f, 90.0f, &Frame::ottLow }, // below 180 Hz
        { -21.0f, 6.0f, 65.0f, &Frame::ottMid },  // 180 Hz to 2.5 kHz
        { -24.0f, 2.5f, 45.0f, &Frame::ottHigh }, // above 2.5 kHz
    };

    constexpr float maxLiftDb = 18.0f;
    constexpr float liftPerDb = 0.75f, cutPerDb = 0.8f;
} // namespace

void Multiband::prepare (double rate)
{
    sampleRate = rate;
    timeControl = std::numeric_limits<float>::quiet_NaN();
    lowCorner = cornerCoefficient (180.0, rate);
    highCorner = cornerCoefficient (2500.0, rate);
}

void Multiband::reset() noexcept
{
    below180 = below2500 = Float4 {};

    for (auto& b : bands)
        b.envelope = b.gainDb = 0.0f;
    timeControl = std::numeric_limits<float>::quiet_NaN();
}

void Multiband::update (const Frame& f) noexcept
{
    if (f.ottTime == timeControl) // six exps, only when the time control moves
        return;
    timeControl = f.ottTime;

    const float timeScale = f.ottTime / 100.0f;
    for (int k = 0; k < numBands; ++k)
    {
        bands[k].attack = msCoefficient (bandSettings[k].attackMs * timeScale, sampleRate);
        bands[k].release = msCoefficient (bandSettings[k].releaseMs * timeScale, sampleRate);
    }
}

void Multiband::processBlock (const ChainBlock& block, int n) noexcept
{
    runSegments (*this, block, n, [&] (int start, int count) {
        processSegment (block.frames + start, block.signal + start, block.equalised + start, block.compGains + start,
                        count, block.meters);
    });
}

// In five sweeps: the crossovers and the detector envelopes (recursions, sample by sample);
// each band's gain target (every sample on its own, so the sweep vectorises, logarithm
// included); the gains' glide (a recursion); their factors (vectorised powers of ten); and
// the sum of the bands.
KELU_WIDE_VECTOR_CLONES void Multiband::processSegment (const Frame* frames, Stereo* io, const Stereo* equalised,
                                                        const float* compGains, int n, BlockMeters& meters) noexcept
{
    float signal[numBands][2][segmentLength]; // each band of the signal, left and right
    float envelope[numBands][segmentLength];
    float envelopeState[numBands] = { bands[0].envelope, bands[1].envelope, bands[2].envelope };

    // The split's states in local variables, held in registers through the loop.
    Float4 low = below180, high = below2500;
    for (int i = 0; i < n; ++i)
    {
        // Both low-passes take the input directly, so low + mid + high rebuilds it.
        const Float4 in = { io[i].left, io[i].right, equalised[i].left * compGains[i], equalised[i].right * compGains[i] };
        low += (in - low) * lowCorner;
        high += (in - high) * highCorner;
        const Float4 band[numBands] = { low, high - low, in - high };

        for (int k = 0; k < numBands; ++k)
        {
            signal[k][0][i] = band[k][0];
            signal[k][1][i] = band[k][1];
            const float p = std::max (band[k][2] * band[k][2], band[k][3] * band[k][3]); // the detector's lanes
            envelope[k][i] = envelopeState[k] = follow (envelopeState[k], p, bands[k].attack, bands[k].release);
        }
    }
    below180 = low;
    below2500 = high;
    for (int k = 0; k < numBands; ++k)
        bands[k].envelope = envelopeState[k];

    // With no amount the target is a zero, and a gain of +0 then stays +0 (the glide cannot
    // move it), so neither the level nor the target is needed: a segment without amount and
    // with every gain at +0 leaves the signal as it is.
    // (The controls are gathered side by side first: a loop over the frames does not vectorise.)
    float amount[segmentLength], upwardShare[segmentLength], depth[numBands][segmentLength];
    for (int i = 0; i < n; ++i)
    {
        amount[i] = frames[i].ott * frames[i].warmthAmount;
        upwardShare[i] = frames[i].ottUp;
        for (int k = 0; k < numBands; ++k)
            depth[k][i] = frames[i].*bandSettings[k].depth;
    }
    bool anyAmount = false;
    for (int i = 0; i < n; ++i)
    {
        amount[i] = law::dynamicsAmount (amount[i]);
        anyAmount = anyAmount || amount[i] != 0.0f;
    }
    float gainState[numBands] = { bands[0].gainDb, bands[1].gainDb, bands[2].gainDb };
    if (! anyAmount && isPositiveZero (gainState[0]) && isPositiveZero (gainState[1]) && isPositiveZero (gainState[2]))
        return;

    float target[numBands][segmentLength];
    for (int k = 0; k < numBands; ++k)
    {
        const auto& s = bandSettings[k];
        for (int i = 0; i < n; ++i)
        {
            const float level = levelDb (envelope[k][i]);

            const float gate = law::levelGate (level);
            const float upward = std::min (liftPerDb * std::max (0.0f, s.thresholdDb - level), maxLiftDb)
                                 * (upwardShare[i] / 100.0f) * gate;
            const float downward = cutPerDb * std::max (0.0f, level - s.thresholdDb);
            target[k][i] = (upward - downward) * amount[i] * depth[k][i] / 100.0f;
        }
    }

    // Lower gains are taken at once; higher ones are approached at the release rate. A gain
    // of +0 without amount holds (see above).
    float gainDb[numBands][segmentLength];
    for (int i = 0; i < n; ++i)
    {
        for (int k = 0; k < numBands; ++k)
        {
            const float gain = gainState[k], aim = target[k][i];
            const float glided = choose (gain > aim, aim, gain + (aim - gain) * bands[k].release);
            gainDb[k][i] = gainState[k] = choose (amount[i] == 0.0f && isPositiveZero (gain), gain, glided);
            meters.maxReductionDb = std::max (meters.maxReductionDb, -gainState[k]);
        }
    }
    for (int k = 0; k < numBands; ++k)
        bands[k].gainDb = gainState[k];

    // Each band times its gain, written as the input plus the bands' changes; the change of a
    // band is 10^(dB / 20) - 1 times it, exactly 0 at 0 dB. With every gain at 0 dB the input
    // is left as it is (bit for bit, signed zeros included).
    float offset[numBands][segmentLength];
    for (int k = 0; k < numBands; ++k)
        for (int i = 0; i < n; ++i)
            offset[k][i] = fastmath::exp10 (gainDb[k][i] / 20.0f) - 1.0f;

    for (int i = 0; i < n; ++i)
    {
        const float left = io[i].left + offset[0][i] * signal[0][0][i] + offset[1][i] * signal[1][0][i]
                           + offset[2][i] * signal[2][0][i];
        const float right = io[i].right + offset[0][i] * signal[0][1][i] + offset[1][i] * signal[1][1][i]
                            + offset[2][i] * signal[2][1][i];
        const bool anyGain = offset[0][i] != 0.0f || offset[1][i] != 0.0f || offset[2][i] != 0.0f;
        io[i].left = choose (anyGain, left, io[i].left);
        io[i].right = choose (anyGain, right, io[i].right);
    }
}

float Multiband::bandLevelDb (int band) const noexcept
{
    return levelDb (bands[std::clamp (band, 0, numBands - 1)].envelope);
}

float Multiband::bandGainDb (int band) const noexcept
{
    return bands[std::clamp (band, 0, numBands - 1)].gainDb;
}

} // namespace kelu
