// Where the tools look for the KELU VST3 when no bundle is named, and which one they take.
#pragma once

#include <optional>
#include <vector>

#include <juce_core/juce_core.h>

namespace kelu::hosting
{

struct PluginPlace
{
    juce::File bundle;
    juce::String label; // what the place is, for the tools' messages
};

// The places in the order they are tried: beside the build the tool runs from, the user's
// ~/.vst3, then the system's /usr/lib/vst3 and /usr/local/lib/vst3. `root` stands before
// the system folders (it is "/" except in tests).
std::vector<PluginPlace> vst3Places (const juce::File& executable, const juce::File& home,
                                     const juce::File& root = juce::File ("/"));

// The places for the running tool: its own executable and the user's home ($HOME).
std::vector<PluginPlace> vst3Places();

// The first place that holds a bundle (a folder), or nothing.
std::optional<PluginPlace> firstExisting (const std::vector<PluginPlace>& places);

} // namespace kelu::hosting
