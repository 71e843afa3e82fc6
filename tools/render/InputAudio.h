// Where the renderer's audio comes from: a WAV, AIFF or FLAC file, or the built-in demo. A file
// is opened only when it is a regular file, and the length its header gives is checked against
// the audio it holds, so a cut-short or lying file fails instead of rendering silence.
#pragma once

#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

#include "PluginSetup.h"

namespace kelu::render
{

class Source
{
public:
    virtual ~Source() = default;
    virtual int numChannels() const = 0;
    virtual double sampleRate() const = 0;
    virtual juce::int64 length() const = 0;
    virtual int bitDepth() const = 0;      // 32 for floating point
    virtual juce::String name() const = 0; // for messages
    // Reads n samples from position into the buffer's first n samples; false when the file
    // could not give them.
    virtual bool read (juce::AudioBuffer<float>& buffer, juce::int64 position, int n) = 0;
};

// The format a file's extension names (WAV, AIFF or FLAC), or nothing.
std::unique_ptr<juce::AudioFormat> audioFormatFor (const juce::File& file);

std::unique_ptr<Source> openFile (const juce::File& file, Failure& failure);
std::unique_ptr<Source> demoSource();

} // namespace kelu::render
