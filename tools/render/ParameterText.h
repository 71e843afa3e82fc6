// Parameter ids and values as command lines give them: ids as hosts store them, values in real
// units, choice items by name, switches as on/off.
#pragma once

#include <optional>

#include <juce_audio_processors/juce_audio_processors.h>

class KeluAudioProcessor;

namespace kelu::render
{

// The plug-in's layout, compiled into the tool, for ids, ranges and conversions; it never
// processes audio.
KeluAudioProcessor& layout();

// The layout position of a parameter id, or -1.
int parameterIndex (const juce::String& id);

// The range of a parameter in words, for messages and listings.
juce::String describeRange (juce::RangedAudioParameter& p);

// The real value `text` gives parameter k, or nothing with `error` saying why.
std::optional<float> parseParameterValue (int k, const juce::String& text, juce::String& error);

} // namespace kelu::render
