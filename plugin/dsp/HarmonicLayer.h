// The harmonic layer, made at eight times the sample rate: it replaces each oversampled
// sample by the distortion and air products that pass C adds to the dry signal.
#pragma once

#include <limits>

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
    static constexpr int framesPerGroup = 8;                 // 64 oversampled samples share one air coefficient
    static constexpr int groupSamples = 8 * framesPerGroup;

    struct ChannelState
    {
        float low = 0.0f;  // 210 Hz low-pass
        float body = 0.0f; // 4200 Hz low-pass
        float air = 0.0f;  // air-frequency low-pass
        float dc = 0.0f;   // 5 Hz DC blocker
    };

    // The saturator's gain, bias and normalisation for one frame's drive and character. They
    // need a power of ten and two tanh, so they are kept for as long as their inputs repeat.
    struct Drive
    {
        float driveGain = std::numeric_limits<float>::quiet_NaN(), drive = 0.0f, bias = 0.0f; // inputs (NaN: none yet)
        float gain = 0.0f, tanhBias = 0.0f, scale = 0.0f;                                       // derived
    };

    // One group's one-pole outputs per channel, sample by sample.
    struct Split
    {
        float low[2][groupSamples], body[2][groupSamples], air[2][groupSamples];
    };

    void splitBands (Split& out, float* const* x, int numSamples) noexcept;
    void computeTerms (const Split& in, float* const* x, int numFrames, const Frame* frames, const float* weights) noexcept;
    void blockDc (float* const* x, int from, int to, const Frame* frames) noexcept;
    void splitAndBlockDc (Split& out, float* const* next, int numNext, float* const* x, int numSamples,
                          const Frame* frames) noexcept;
    const Drive& driveFor (const Frame& f) noexcept;

    ChannelState state[2];
    Drive drive;
    double oversampledRate = 384000.0;
    float cLow = 0.0f, cBody = 0.0f, cDc = 0.0f, cAir = 0.0f;

    // Scratch for the groups in flight: the split of the group being finished and of the next.
    Split splits[2];
    float terms[2][groupSamples]; // drive and air terms of the group being finished
};

} // namespace kelu
