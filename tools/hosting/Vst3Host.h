// Loading a built VST3 bundle through JUCE's own VST3 hosting, for the tools and the tests.
#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

namespace kelu::hosting
{

// Loads the first plug-in in the bundle, or returns null with a reason in `error`.
// Call on the message thread.
std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle, double sampleRate,
                                                     int blockSize, juce::String& error);

// Runs the message loop for a while, so that asynchronous messages from the plug-in
// (such as a latency change) reach the host.
void pumpMessages (int milliseconds);

} // namespace kelu::hosting
