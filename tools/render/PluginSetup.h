// Bringing the hosted plug-in into the state the command line asks for: a saved state,
// a factory or user preset, single parameters. Also the two listings.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "RenderOptions.h"

namespace kelu::render
{

// A failure with the message for the user and the exit code (1: files and plug-in, 2: arguments).
struct Failure
{
    juce::String message;
    int exitCode = 1;
};

// Applies --state, then --preset or --user-preset, then every --set; returns a failure or nothing.
std::optional<Failure> applySettings (juce::AudioPluginInstance& plugin, const Options& options);

std::optional<Failure> saveState (juce::AudioPluginInstance& plugin, const juce::File& file);

void listPresets (juce::AudioPluginInstance& plugin);
void listParameters();

} // namespace kelu::render
