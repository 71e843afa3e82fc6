// The laws that turn controls into amounts, gains and limits, written once for the stages that
// make the sound and for the curves the editor draws, so that the two never drift apart.
#pragma once

#include <algorithm>
#include <cmath>

namespace kelu::law
{

// Warmth (0..100 %) shaped to the 0..1 amount that scales every stage: 1 - (1 - w)^2 rises
// fast and flattens towards the top. A non-finite control counts as 0.
inline float warmthAmount (float warmthPercent) noexcept
{
    const float w = std::clamp ((std::isfinite (warmthPercent) ? warmthPercent : 0.0f) / 100.0f, 0.0f, 1.0f);
    return 1.0f - (1.0f - w) * (1.0f - w);
}

// Tone (-100..100 %) as the -1..1 tilt of the equaliser's shelves. A non-finite control counts as 0.
inline float toneAmount (float tonePercent) noexcept
{
    return std::clamp ((std::isfinite (tonePercent) ? tonePercent : 0.0f) / 100.0f, -1.0f, 1.0f);
}

// The highest frequency a filter of the chain is tuned to: 43 % of the rate, below the
// bilinear transform's cramping near Nyquist.
inline float highestFilterHz (double sampleRate) noexcept
{
    return (float) (0.43 * sampleRate);
}

// The air shelf's gain in dB: up to +9 dB at air 100 % and full warmth.
inline float airGainDb (float air, float warmthAmount) noexcept
{
    return 0.09f * air * warmthAmount;
}

// The saturator's small-signal gain: the character's gain, raised by up to +18 dB over drive
// 0..100 % (10^(0.009 x drive)).
inline float driveGain (float characterGain, float drive) noexcept
{
    return characterGain * std::pow (10.0f, 0.009f * drive);
}

// How much of the saturated signal replaces the clean one: in full from drive 50 % up.
inline float driveBlend (float drive) noexcept
{
    return std::min (0.02f * drive, 1.0f);
}

// A dynamics stage's amount (compressor, multiband, resonance suppressor) from its control
// (0..100 %) times the warmth amount: the square root makes small settings act at once.
inline float dynamicsAmount (float controlTimesWarmth) noexcept
{
    return std::sqrt (std::clamp (controlTimesWarmth / 100.0f, 0.0f, 1.0f));
}

// The gate of the dynamics detectors: nothing below -72 dB, full action from -60 dB, so
// silence and noise floors are neither lifted nor cut.
inline float levelGate (float levelDb) noexcept
{
    return std::clamp ((levelDb + 72.0f) / 12.0f, 0.0f, 1.0f);
}

// How far the finishing stages (gain match, ceiling) are faded in: 0 with nothing audible
// of the processing, fully in from wet x warmth 0.1.
inline float processingFade (float wet, float warmthAmount) noexcept
{
    const float s = 10.0f * wet * warmthAmount;
    return s > 0.0f ? (s < 1.0f ? s : 1.0f) : 0.0f;
}

} // namespace kelu::law
