// kelu::Frame: the 45 smoothed control values of one sample, and the character table
// that maps the Character choice onto the saturator and tape members.
#pragma once

namespace kelu
{

struct Frame
{
    float warmthAmount; // warmth shaped to 0..1
    float tone;         // -1..1
    float mix;          // 0..1
    float output;       // dB
    float bypass;       // 0..1, crossfades the on/off switch
    float motionDepth;  // tape motion multiplier, 0 when tape motion is off
    float driveGain;
    float driveBias;
    // Members named after their parameters, in parameter units, clamped to their ranges.
    float drive, lowGain, midGain, midFreq, highGain;
    float compression, threshold, ratio, attack, release, makeup;
    float ott, ottTime, ottUp, ottLow, ottMid, ottHigh;
    float resonance, resFocus, resSensitivity, resMaxCut, resAttack, resRelease, air, airFreq;
    float motionAmount, width, noise, ceiling;
    float safety;     // 0..1
    float lowWeight;  // low-band weight of the saturator input
    float highWeight; // high-band weight of the saturator input
    float gainMatch;  // 0..1
    float delta;      // 0..1
    float driveFocus; // -100..100
    float lfoDepth;   // -100..100
    float envDepth;   // -100..100
};

inline constexpr int numFrameMembers = 45;
static_assert (sizeof (Frame) == numFrameMembers * sizeof (float), "Frame must be 45 packed floats");

// Frame members in order, so smoothers and targets can be walked by index.
inline constexpr float Frame::*frameMembers[numFrameMembers] = {
    &Frame::warmthAmount,
    &Frame::tone,
    &Frame::mix,
    &Frame::output,
    &Frame::bypass,
    &Frame::motionDepth,
    &Frame::driveGain,
    &Frame::driveBias,
    &Frame::drive,
    &Frame::lowGain,
    &Frame::midGain,
    &Frame::midFreq,
    &Frame::highGain,
    &Frame::compression,
    &Frame::threshold,
    &Frame::ratio,
    &Frame::attack,
    &Frame::release,
    &Frame::makeup,
    &Frame::ott,
    &Frame::ottTime,
    &Frame::ottUp,
    &Frame::ottLow,
    &Frame::ottMid,
    &Frame::ottHigh,
    &Frame::resonance,
    &Frame::resFocus,
    &Frame::resSensitivity,
    &Frame::resMaxCut,
    &Frame::resAttack,
    &Frame::resRelease,
    &Frame::air,
    &Frame::airFreq,
    &Frame::motionAmount,
    &Frame::width,
    &Frame::noise,
    &Frame::ceiling,
    &Frame::safety,
    &Frame::lowWeight,
    &Frame::highWeight,
    &Frame::gainMatch,
    &Frame::delta,
    &Frame::driveFocus,
    &Frame::lfoDepth,
    &Frame::envDepth,
};

// Every member listed once: with the size check above, the list covers the whole frame.
constexpr bool frameMembersAreDistinct() noexcept
{
    for (int i = 0; i < numFrameMembers; ++i)
    {
        if (frameMembers[i] == nullptr)
            return false;
        for (int j = 0; j < i; ++j)
            if (frameMembers[i] == frameMembers[j])
                return false;
    }
    return true;
}

static_assert (frameMembersAreDistinct(), "frameMembers must list every Frame member once");

// Per-character values: Velvet (0 and below), Amber (1), Haze (2 and above).
struct CharacterValues
{
    float motionDepth, driveGain, driveBias, lowWeight, highWeight;
};

inline constexpr CharacterValues characterTable[3] = {
    { 1.0f, 5.0f, 0.055f, 0.55f, 0.45f }, // Velvet
    { 0.82f, 6.0f, 0.12f, 0.25f, 0.85f }, // Amber
    { 1.4f, 4.0f, 0.025f, 0.9f, 0.2f },   // Haze
};

inline constexpr const CharacterValues& characterValues (int character) noexcept
{
    return characterTable[character >= 2 ? 2 : (character == 1 ? 1 : 0)];
}

} // namespace kelu
