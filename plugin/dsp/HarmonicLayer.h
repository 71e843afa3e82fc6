// The harmonic layer, made at eight times the sample rate: it replaces each oversampled
// sample by the distortion and air products that pass C adds to the dry signal.
#pragma once

#include "Frame.h"

namespace kelu
{

class HarmonicLayer
{
public:
    void prepare (double baseRate);
    void reset();

    // channels: two oversampled channels of numSamples (8 per frame) samples, replaced in
    // place. Oversampled sample j uses frames[j / 8] and weights[j / 8].
    void process (float* const* channels, int numSamples, const Frame* frames, const float* weights) noexcept;

    // The saturator's normalised static curve: the biased tanh with its offset removed and its
    // slope at 0 set to 1, times a small-signal gain that grows with the drive.
    static float saturate (float u, float gain, float bias) noexcept;

private:
    struct ChannelState
    {
        float low = 0.0f;  // 210 Hz low-pass
        float body = 0.0f; // 4200 Hz low-pass
        float air = 0.0f;  // air-frequency low-pass
        float dc = 0.0f;   // 5 Hz DC blocker
    };

    ChannelState state[2];
    double oversampledRate = 384000.0;
    float cLow = 0.0f, cBody = 0.0f, cDc = 0.0f, cAir = 0.0f;
};

} // namespace kelu
