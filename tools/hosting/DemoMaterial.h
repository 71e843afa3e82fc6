// A short synthesised mix for demos and tests: drums, a bass line, a sustained chord and a
// little noise, stereo, peaking at -3 dBFS.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace kelu::hosting
{

juce::AudioBuffer<float> demoMix (double sampleRate, double seconds);

} // namespace kelu::hosting
