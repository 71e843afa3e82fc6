// Three-band upward and downward compressor.
#include "Multiband.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "FastMath.h"
#include "OnePole.h"

namespace kelu
{

namespace
{
    struct BandSettings
    {
        float thresholdDb, attackMs, releaseMs;
        float Frame::* depth;
    };

    constexpr BandSettings bandSettings[Multiband::numBands] = {
        { -18.0f, 12.0f, 90.0f, &Frame::ottLow },  // below 180 Hz
        { -21.0f, 6.0f,  65.0f, &Frame::ottMid },  // 180 Hz to 2.5 kHz
        { -24.0f, 2.5f,  45.0f, &Frame::ottHigh }, // above 2.5 kHz
    };

    constexpr float maxLiftDb = 18.0f;
    constexpr float liftPerDb = 0.75f, cutPerDb = 0.8f;
}

void Multiband::prepare (double rate)
{
    sampleRate = rate;
    timeControl = std::numeric_limits<float>::quiet_NaN();
    lowCorner = cornerCoefficient (180.0, rate);
    highCorner = cornerCoefficient (2500.0, rate);
}

void Multiband::reset() noexcept
{
    for (int j = 0; j < splitLanes; ++j)
        below180[j] = below2500[j] = 0.0f;

    for (auto& b : bands)
        b.envelope = b.gainDb = b.offsetDb = b.offset = 0.0f;
    timeControl = std::numeric_limits<float>::quiet_NaN();
}

float Multiband::levelDb (float envelope) noexcept
{
    return 20.0f * std::log10 (std::max (std::sqrt (std::max (envelope, 0.0f)), 1.0e-8f));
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

void Multiband::process (const Frame& f, Stereo& io, ChainTaps& taps, BlockMeters& meters) noexcept
{
    step (f, io, taps, meters);
}

inline void Multiband::step (const Frame& f, Stereo& io, ChainTaps& taps, BlockMeters& meters) noexcept
{
    const float amount = std::sqrt (std::clamp (f.ott * f.warmthAmount / 100.0f, 0.0f, 1.0f));
    const float upwardShare = f.ottUp / 100.0f;

    // Both low-passes take the input directly, so low + mid + high rebuilds it.
    const float in[splitLanes] = { io.left, io.right, taps.equalised.left * taps.compGain,
                                   taps.equalised.right * taps.compGain };
    float band[numBands][splitLanes];
    for (int j = 0; j < splitLanes; ++j)
    {
        below180[j] += (in[j] - below180[j]) * lowCorner;
        below2500[j] += (in[j] - below2500[j]) * highCorner;
        band[0][j] = below180[j];
        band[1][j] = below2500[j] - below180[j];
        band[2][j] = in[j] - below2500[j];
    }

    float offset[numBands]; // linear gain minus 1, per band
    bool anyGain = false;

    for (int k = 0; k < numBands; ++k)
    {
        auto& b = bands[k];
        const auto& s = bandSettings[k];

        const float p = std::max (band[k][2] * band[k][2], band[k][3] * band[k][3]); // the detector's lanes
        b.envelope = follow (b.envelope, p, b.attack, b.release);

        // With no amount the target is a zero, and a gain of +0 then stays +0 (the steps
        // below cannot move it), so neither the level nor the target is needed.
        if (amount == 0.0f && b.gainDb == 0.0f && ! std::signbit (b.gainDb))
        {
            offset[k] = 0.0f;
            continue;
        }

        const float level = levelDb (b.envelope);

        // No lift below -72 dB, full lift from -60 dB, so silence and noise floors stay put.
        const float gate = std::clamp ((level + 72.0f) / 12.0f, 0.0f, 1.0f);
        const float upward = std::min (liftPerDb * std::max (0.0f, s.thresholdDb - level), maxLiftDb)
                           * upwardShare * gate;
        const float downward = cutPerDb * std::max (0.0f, level - s.thresholdDb);
        const float target = (upward - downward) * amount * (f.*s.depth) / 100.0f;

        // Lower gains are taken at once; higher ones are approached at the release rate.
        b.gainDb = choose (b.gainDb > target, target, b.gainDb + (target - b.gainDb) * b.release);

        meters.maxReductionDb = std::max (meters.maxReductionDb, -b.gainDb);

        if (! (b.gainDb == b.offsetDb)) // a held gain keeps its factor without a pow
        {
            b.offsetDb = b.gainDb;
            b.offset = std::pow (10.0f, b.gainDb / 20.0f) - 1.0f; // exactly 0 at 0 dB
        }
        offset[k] = b.offset;
        anyGain = anyGain || b.offset != 0.0f;
    }

    // Each band times its gain, written as the input plus the bands' changes. With every gain
    // at 0 dB the input is left as it is (bit for bit, signed zeros included).
    if (anyGain)
    {
        io.left = io.left + offset[0] * band[0][0] + offset[1] * band[1][0] + offset[2] * band[2][0];
        io.right = io.right + offset[0] * band[0][1] + offset[1] * band[1][1] + offset[2] * band[2][1];
    }
}

KELU_WIDE_VECTOR_CLONES void Multiband::processBlock (const Frame* frames, Stereo* io, const Stereo* equalised, const float* compGains, int n,
                              int firstUpdate, BlockMeters& meters) noexcept
{
    runWithUpdates (*this, frames, n, firstUpdate, [&] (int i) {
        ChainTaps taps;
        taps.equalised = equalised[i];
        taps.compGain = compGains[i];
        step (frames[i], io[i], taps, meters);
    });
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
