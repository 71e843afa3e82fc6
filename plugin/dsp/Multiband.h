// Three-band upward and downward compressor on the compressor output. Non-cascaded one-pole
// crossovers at 180 Hz and 2.5 kHz split both the signal and the detector (the undelayed
// equalised signal times the compressor gain), so the band gains also act ahead of the sound.
#pragma once

#include <algorithm>
#include <cmath>

#include "FastMath.h"
#include "OnePole.h"
#include "Stage.h"

namespace kelu
{

class Multiband
{
public:
    static constexpr int numBands = 3; // low, mid, high

    void prepare (double rate);
    void reset() noexcept;
    void update (const Frame& f) noexcept;

    // The detector reads block.equalised times block.compGains.
    void processBlock (const ChainBlock& block, int n) noexcept;

    // Detector level and gain of a band (0 low, 1 mid, 2 high) at the last sample, in dB.
    float bandLevelDb (int band) const noexcept;
    float bandGainDb (int band) const noexcept;

private:
    // Up to segmentLength samples under one set of coefficients.
    void processSegment (const Frame* frames, Stereo* io, const Stereo* equalised, const float* compGains, int n,
                         BlockMeters& meters) noexcept;

    struct Band
    {
        float envelope = 0.0f; // power
        float gainDb = 0.0f;
        float attack = 0.0f, release = 0.0f;
    };

    static float levelDb (float envelope) noexcept
    {
        return 20.0f * fastmath::log10 (std::max (std::sqrt (std::max (envelope, 0.0f)), 1.0e-8f));
    }

    double sampleRate = 48000.0;
    float timeControl = 0.0f;                  // the ottTime the band coefficients were computed for (NaN: none)
    float lowCorner = 0.0f, highCorner = 0.0f; // 180 Hz and 2500 Hz coefficients
    // The crossovers' one-pole low-pass states at 180 Hz and 2500 Hz, one lane per input:
    // signal left, signal right, detector left, detector right.
    Float4 below180 {}, below2500 {};
    Band bands[numBands];
};

} // namespace kelu
