// Three-band upward and downward compressor on the compressor output. Non-cascaded one-pole
// crossovers at 180 Hz and 2.5 kHz split both the signal and the detector (the undelayed
// equalised signal times the compressor gain), so the band gains also act ahead of the sound.
#pragma once

#include "Stage.h"

namespace kelu
{

class Multiband
{
public:
    static constexpr int numBands = 3; // low, mid, high

    explicit Multiband (StageResources) {}

    void prepare (double rate);
    void reset() noexcept;
    void update (const Frame& f) noexcept;
    void process (const Frame& f, Stereo& io, ChainTaps& taps, BlockMeters& meters) noexcept;

    // Detector level and gain of a band (0 low, 1 mid, 2 high) at the last sample, in dB.
    float bandLevelDb (int band) const noexcept;
    float bandGainDb (int band) const noexcept;

    // One channel's one-pole low-pass states at 180 Hz and 2500 Hz.
    struct Split
    {
        float below180 = 0.0f, below2500 = 0.0f;
    };

private:
    struct Band
    {
        float envelope = 0.0f; // power
        float levelDb = 0.0f;
        float gainDb = 0.0f;
        float attack = 0.0f, release = 0.0f;
    };

    double sampleRate = 48000.0;
    float lowCorner = 0.0f, highCorner = 0.0f; // 180 Hz and 2500 Hz coefficients
    Split signalSplit[2], detectorSplit[2];    // per channel
    Band bands[numBands];
};

} // namespace kelu
