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

// Checks --set, --preset, --state and --user-preset without a plug-in, as a batch does first.
std::optional<Failure> checkSettings (const Options& options);

// Applies --state, then --preset or --user-preset, then every --set; returns a failure or nothing.
std::optional<Failure> applySettings (juce::AudioPluginInstance& plugin, const Options& options);

// Reads a user preset file, failing unless it is a KELU sound.
std::optional<Failure> readUserPreset (const juce::File& file, std::unique_ptr<juce::XmlElement>* preset);

// Reads a state file written by --save-state, failing unless the plug-in would take it.
std::optional<Failure> readState (const juce::File& file, juce::MemoryBlock& state);

// The hosted plug-in's state, as --save-state writes it.
juce::MemoryBlock stateOf (juce::AudioPluginInstance& plugin);

void listPresets (juce::AudioPluginInstance& plugin);
void listParameters();

} // namespace kelu::render
