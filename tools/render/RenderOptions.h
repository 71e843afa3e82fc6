// Command-line options of kelu-render and their parsing.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <juce_core/juce_core.h>

namespace kelu::render
{

struct Options
{
    juce::String input; // empty: the built-in demo
    juce::String output;
    juce::StringArray inputs;                                // with --out-dir: every input
    juce::String outDir;                                     // several inputs into this folder
    int jobs = 0;                                            // renders at a time; 0: one per core
    bool overwrite = false;                                  // with --out-dir: replace existing files
    juce::StringArray renderArgs;                            // the options that shape a render, as given
    juce::String plugin;                                     // empty: the default bundle
    juce::String preset;                                     // factory preset, by name or index
    juce::String userPreset;                                 // a .kelupreset file
    juce::String state, saveState;                           // saved plug-in states to read and to write
    std::vector<std::pair<juce::String, juce::String>> sets; // --set id=value, in order
    int blockSize = 512;
    double bpm = 120.0;
    int bitDepth = 0; // 0: as the input (24 for the demo)
    bool listPresets = false, listParameters = false, help = false, quiet = false;
    bool verbose = false; // says where the plug-in was looked for and which one is used
};

// The parsed options, or an error message naming what is wrong.
struct ParseResult
{
    std::optional<Options> options;
    juce::String error;
};

ParseResult parseOptions (const juce::StringArray& args);

juce::String usage();

} // namespace kelu::render
