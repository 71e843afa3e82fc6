// The harmonic layer, made at eight times the sample rate: it replaces each oversampled
// sample by the distortion and air products that the chain pass adds to the dry signal.
#pragma once

#include <limits>

#include "Frame.h"
#include "OnePoleRun.h"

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
    static constexpr int framesPerGroup = 8; // 64 oversampled samples share one air coefficient
    static constexpr int groupSamples = 8 * framesPerGroup;

    // The one-pole states of one channel, each held in all eight lanes.
    struct ChannelState
    {
        Float8 low {};  // 210 Hz low-pass
        Float8 body {}; // 4200 Hz low-pass
        Float8 air {};  // air-frequency low-pass
        Float8 dc {};   // 5 Hz DC blocker
    };

    // The saturator's gain, bias and normalisation for one frame's drive and character. They
    // need a power of ten and two tanh, so they are kept for as long as their inputs repeat.
    struct Drive
    {
        float driveGain = std::numeric_limits<float>::quiet_NaN(), drive = 0.0f, bias = 0.0f; // inputs (NaN: none yet)
        float gain = 0.0f, tanhBias = 0.0f, scale = 0.0f;                                     // derived
    };

    // One group's frame factors and the per-sample values that wait for its tanh. A frame
    // without drive has blend 0, and its drive factors are not read.
    struct Group
    {
        float blend[framesPerGroup], air[framesPerGroup];
        float tanhBias[framesPerGroup], scale[framesPerGroup];
        float weighted[2][groupSamples], driveTanh[2][groupSamples], airBand[2][groupSamples], airTanh[2][groupSamples];
    };

    const Drive& driveFor (const Frame& f) noexcept;

    ChannelState state[2];
    Drive drive;
    double oversampledRate = 384000.0;
    float airFreq = -1.0f; // the air corner's control (none yet)
    OnePoleRun lowPass, bodyPass, airPass, dcBlocker;
};

} // namespace kelu
