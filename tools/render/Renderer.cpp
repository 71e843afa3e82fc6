// The streaming render: input, then silence for the latency and the 1 s tail, through the
// plug-in; the first `latency` output samples are dropped so output lines up with input.
#include "Renderer.h"

#include "InputAudio.h"

#include "hosting/Loudness.h"
#include "hosting/Vst3Host.h"

namespace kelu::render
{

namespace
{
    // A transport that plays from the start at a fixed tempo, for the tempo-synced LFO.
    class Transport : public juce::AudioPlayHead
    {
    public:
        Transport (double tempo, double sampleRateHz) : bpm (tempo), rate (sampleRateHz) {}
        // Describes the start of the current block; render() moves position on between the calls
        // to processBlock.
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (bpm);
            info.setIsPlaying (true);
            info.setTimeInSamples (position);
            info.setTimeInSeconds ((double) position / rate);
            // Quarter notes since the start. At 48000 Hz and 120 bpm, position 24000 is 0.5 s and
            // gives 1.0. The cast to double keeps the fraction that an integer division would
            // lose.
            info.setPpqPosition ((double) position / rate * bpm / 60.0);
            return info;
        }
        juce::int64 position = 0;

    private:
        double bpm, rate;
    };

} // namespace

// Checks the source, the format and the layout before the target is opened, so a refused render
// creates no file. The loop then runs until the output has its full length, not until the input
// ends.
std::optional<Failure> render (juce::AudioPluginInstance& plugin, Source& source, OutputFile& target,
                               const Options& options, Summary& summary, ProgressLine& progress)
{
    const auto& output = target.target();
    const int channels = source.numChannels();
    const double rate = source.sampleRate();
    // The layout choice and the two-pointer array in the loop rely on there being one or two
    // channels.
    if (channels != 1 && channels != 2)
        return Failure { source.name() + ": unsupported channel count " + juce::String (channels) + ": KELU takes mono or stereo" };
    if (rate < 8000.0 || rate > 384000.0)
        return Failure { source.name() + ": unsupported sample rate " + juce::String (rate) + " Hz" };

    auto format = audioFormatFor (output);
    if (format == nullptr)
        return Failure { "unknown output format for " + output.getFileName() + ": use .wav, .aiff or .flac", 2 };
    // An explicit --bits wins. Otherwise the source's depth is kept if the format can hold it,
    // with 24 as the fallback: a 32-bit source going to a format that holds 16 and 24 is written
    // with 24.
    const int bits = options.bitDepth > 0 ? options.bitDepth
                                          : (format->getPossibleBitDepths().contains (source.bitDepth()) ? source.bitDepth() : 24);
    if (! format->getPossibleBitDepths().contains (bits))
        return Failure { format->getFormatName() + " cannot hold " + juce::String (bits) + "-bit samples", 2 };

    juce::AudioProcessor::BusesLayout layout;
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    // The layout has to be settled before prepareToPlay, which sets the plug-in up for the
    // channels it will get.
    if (! plugin.setBusesLayout (layout))
        return Failure { "the plug-in refused a " + set.getDescription() + " layout" };

    const int block = options.blockSize;
    plugin.prepareToPlay (rate, block);
    kelu::hosting::pumpMessages (300); // the new latency reaches the host through the message loop
    Transport transport (options.bpm, rate);
    plugin.setPlayHead (&transport);

    const auto cannotWrite = [&] {
        return Failure { "cannot write " + output.getFullPathName() + ": "
                         + (target.error().isNotEmpty() ? target.error() : juce::String ("the writer failed")) };
    };
    if (! target.open())
        return cannotWrite();
    std::unique_ptr<juce::AudioFormatWriter> writer;
    {
        // createWriterFor takes over the stream only when it succeeds. On a null result the stream
        // still belongs to this function, hence the delete; after a success the writer deletes it.
        auto* stream = target.createStream().release();
        writer.reset (format->createWriterFor (stream, rate, (unsigned int) channels, bits, {}, 0));
        if (writer == nullptr)
            delete stream;
    }
    if (writer == nullptr)
        return cannotWrite();

    const juce::int64 inputLength = source.length();
    // At 44100 Hz the output is 44100 samples longer than the input. The latency is not added
    // here, because the samples it delays are dropped, not written.
    const juce::int64 outputLength = inputLength + (juce::int64) std::lround (rate); // the 1 s tail
    // Read only after prepareToPlay and the message pump, since an older latency would shift the
    // whole output against the input.
    juce::int64 toSkip = plugin.getLatencySamples(), read = 0, written = 0;

    kelu::hosting::LoudnessMeter inMeter (rate, channels), outMeter (rate, channels);
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    const auto start = juce::Time::getMillisecondCounterHiRes();

    while (written < outputLength)
    {
        // The plug-in works in place, so the buffer still holds the previous output. Clearing it
        // gives silence behind a short last read and in the blocks after the input.
        buffer.clear();
        // An input of 1000 samples with blocks of 512 gives 512, then 488, then 0 for the rest of
        // the render.
        const int fromSource = (int) std::min<juce::int64> (block, inputLength - read);
        if (fromSource > 0)
        {
            if (! source.read (buffer, read, fromSource))
                return Failure { "cannot read " + source.name() + " (a read failed at sample " + juce::String (read) + ")" };
            // Loudness and peak of the input are taken now because processBlock overwrites the
            // buffer.
            inMeter.add (buffer.getArrayOfReadPointers(), fromSource);
            summary.inputPeak = std::max (summary.inputPeak,
                                          kelu::hosting::peakOf (buffer.getArrayOfReadPointers(), channels, fromSource));
            read += fromSource;
        }

        plugin.processBlock (buffer, midi);
        transport.position += block;

        // With a latency of 1000 and blocks of 512, the first block is dropped whole, the second
        // loses 488 samples and keeps 24, and from the third on nothing is skipped.
        const int skip = (int) std::min<juce::int64> (toSkip, block);
        toSkip -= skip;
        // The last block is cut to what is still missing, so written ends exactly at outputLength.
        // A block that is all latency gives 0 and writes nothing.
        const int keep = (int) std::min<juce::int64> (block - skip, outputLength - written);
        if (keep > 0)
        {
            // Both pointers start behind the skipped samples. In mono, channels - 1 is 0, so the
            // second repeats the first and stays valid.
            const float* out[2] = { buffer.getReadPointer (0, skip), buffer.getReadPointer (channels - 1, skip) };
            outMeter.add (out, keep);
            summary.outputPeak = std::max (summary.outputPeak, kelu::hosting::peakOf (out, channels, keep));
            if (! writer->writeFromFloatArrays (out, channels, keep))
                return cannotWrite();
            written += keep;
        }
        progress.update ((double) written / (double) outputLength, (double) written / rate);
    }

    plugin.setPlayHead (nullptr);
    plugin.releaseResources();
    writer.reset(); // writes the final header through the stream, whose failures the target keeps
    if (! target.finish())
        return cannotWrite();
    progress.clear();

    // Covers the block loop and finishing the file, but not the plug-in's preparation. The audio
    // length below leaves out the tail.
    summary.seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    summary.audioSeconds = (double) inputLength / rate;
    summary.inputLufs = inMeter.integrated();
    summary.outputLufs = outMeter.integrated();
    return std::nullopt;
}

} // namespace kelu::render
