// Vary: nudges the sound at random by an amount, from a seed.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kelu
{

// Moves the always-varied parameters, those of the others that are in use, and now and then
// the character, each by a draw from `seed` scaled by `amount` (0..1; other values clamp,
// non-finite ones count as 0). Each change is one gesture the host sees.
void varySound (juce::AudioProcessorValueTreeState& parameters, float amount, juce::uint32 seed);

} // namespace kelu
