// Streams audio from a source through the hosted plug-in into a file, block by block,
// latency compensated and with the tail, measuring loudness and peaks on the way.
#pragma once

#include <functional>
#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "PluginSetup.h"

namespace kelu::render
{

// Where the audio comes from: a file or the built-in demo.
class Source
{
public:
    virtual ~Source() = default;
    virtual int numChannels() const = 0;
    virtual double sampleRate() const = 0;
    virtual juce::int64 length() const = 0;
    virtual int bitDepth() const = 0; // 32 for floating point
    // Reads n samples from position into the buffer's first n samples.
    virtual void read (juce::AudioBuffer<float>& buffer, juce::int64 position, int n) = 0;
};

std::unique_ptr<Source> openFile (juce::AudioFormatManager& formats, const juce::File& file, Failure& failure);
std::unique_ptr<Source> demoSource();

struct Summary
{
    double inputLufs = 0, outputLufs = 0;
    float inputPeak = 0, outputPeak = 0;
    double seconds = 0, audioSeconds = 0;
};

// Renders into `output` (written through a temporary file, so a failed render leaves none).
std::optional<Failure> render (juce::AudioPluginInstance& plugin, Source& source, const juce::File& output,
                               const Options& options, Summary& summary,
                               const std::function<void (double)>& progress);

} // namespace kelu::render
