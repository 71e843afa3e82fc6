// Streams audio from a source through the hosted plug-in into a file, block by block,
// latency compensated and with the tail, measuring loudness and peaks on the way.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "InputAudio.h"
#include "OutputFile.h"
#include "PluginSetup.h"
#include "Progress.h"

namespace kelu::render
{

struct Summary
{
    double inputLufs = 0, outputLufs = 0;
    float inputPeak = 0, outputPeak = 0;
    double seconds = 0, audioSeconds = 0;
};

// Renders into the target's temporary file and finishes it; the caller commits it. On a
// failure the target is left uncommitted, so nothing stays behind.
std::optional<Failure> render (juce::AudioPluginInstance& plugin, Source& source, OutputFile& target,
                               const Options& options, Summary& summary, ProgressLine& progress);

} // namespace kelu::render
