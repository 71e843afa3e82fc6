// Three-band upward and downward compressor.
#include "Multiband.h"

#include <algorithm>
#include <cmath>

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

    struct ThreeBands
    {
        float band[Multiband::numBands];
    };

    // Both low-passes take x directly, so low + mid + high rebuilds x.
    ThreeBands split (Multiband::Split& s, float x, float lowCorner, float highCorner) noexcept
    {
        s.below180 += (x - s.below180) * lowCorner;
        s.below2500 += (x - s.below2500) * highCorner;
        return { { s.below180, s.below2500 - s.below180, x - s.below2500 } };
    }
}

void Multiband::prepare (double rate)
{
    sampleRate = rate;
    lowCorner = cornerCoefficient (180.0, rate);
    highCorner = cornerCoefficient (2500.0, rate);
}

void Multiband::reset() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
        signalSplit[ch] = detectorSplit[ch] = {};

    for (auto& b : bands)
        b.envelope = b.levelDb = b.gainDb = 0.0f;
}

void Multiband::update (const Frame& f) noexcept
{
    const float timeScale = f.ottTime / 100.0f;
    for (int k = 0; k < numBands; ++k)
    {
        bands[k].attack = msCoefficient (bandSettings[k].attackMs * timeScale, sampleRate);
        bands[k].release = msCoefficient (bandSettings[k].releaseMs * timeScale, sampleRate);
    }
}

void Multiband::process (const Frame& f, Stereo& io, ChainTaps& taps, BlockMeters& meters) noexcept
{
    const float amount = std::sqrt (std::clamp (f.ott * f.warmthAmount / 100.0f, 0.0f, 1.0f));
    const float upwardShare = f.ottUp / 100.0f;

    const ThreeBands left = split (signalSplit[0], io.left, lowCorner, highCorner);
    const ThreeBands right = split (signalSplit[1], io.right, lowCorner, highCorner);
    const ThreeBands keyLeft = split (detectorSplit[0], taps.equalised.left * taps.compGain, lowCorner, highCorner);
    const ThreeBands keyRight = split (detectorSplit[1], taps.equalised.right * taps.compGain, lowCorner, highCorner);

    float offset[numBands]; // linear gain minus 1, per band
    bool anyGain = false;

    for (int k = 0; k < numBands; ++k)
    {
        auto& b = bands[k];
        const auto& s = bandSettings[k];

        const float p = std::max (keyLeft.band[k] * keyLeft.band[k], keyRight.band[k] * keyRight.band[k]);
        b.envelope += (p - b.envelope) * (p > b.envelope ? b.attack : b.release);
        b.levelDb = 20.0f * std::log10 (std::max (std::sqrt (std::max (b.envelope, 0.0f)), 1.0e-8f));

        // No lift below -72 dB, full lift from -60 dB, so silence and noise floors stay put.
        const float gate = std::clamp ((b.levelDb + 72.0f) / 12.0f, 0.0f, 1.0f);
        const float upward = std::min (liftPerDb * std::max (0.0f, s.thresholdDb - b.levelDb), maxLiftDb)
                           * upwardShare * gate;
        const float downward = cutPerDb * std::max (0.0f, b.levelDb - s.thresholdDb);
        const float target = (upward - downward) * amount * (f.*s.depth) / 100.0f;

        // Lower gains are taken at once; higher ones are approached at the release rate.
        if (b.gainDb > target)
            b.gainDb = target;
        else
            b.gainDb += (target - b.gainDb) * b.release;

        meters.maxReductionDb = std::max (meters.maxReductionDb, -b.gainDb);

        offset[k] = std::pow (10.0f, b.gainDb / 20.0f) - 1.0f; // exactly 0 at 0 dB
        anyGain = anyGain || offset[k] != 0.0f;
    }

    // Each band times its gain, written as the input plus the bands' changes. With every gain
    // at 0 dB the input is left as it is (bit for bit, signed zeros included).
    if (anyGain)
    {
        io.left = io.left + offset[0] * left.band[0] + offset[1] * left.band[1] + offset[2] * left.band[2];
        io.right = io.right + offset[0] * right.band[0] + offset[1] * right.band[1] + offset[2] * right.band[2];
    }
}

float Multiband::bandLevelDb (int band) const noexcept
{
    return bands[std::clamp (band, 0, numBands - 1)].levelDb;
}

float Multiband::bandGainDb (int band) const noexcept
{
    return bands[std::clamp (band, 0, numBands - 1)].gainDb;
}

} // namespace kelu
