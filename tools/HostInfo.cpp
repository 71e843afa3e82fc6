// kelu-host-info: loads the built KELU VST3 through JUCE's VST3 hosting and prints what a
// host sees: identity, buses, parameters, programs, latency and a processed test block.
#include <iostream>

#include "hosting/Vst3Host.h"

namespace
{
void printUsage()
{
    std::cerr << "usage: kelu-host-info [--plugin PATH/KELU.vst3] [--rate HZ] [--block N]\n";
}
} // namespace

int main (int argc, char** argv)
{
    // Declared first so that it is destroyed last, after the plug-in, which needs JUCE's message
    // thread set up.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::String bundle = KELU_DEFAULT_VST3;
    double rate = 48000.0;
    int block = 512;
    // An option counts only when a value follows it, so a trailing "--rate" falls through to the
    // usage text and exit code 2. A repeated option overrides the earlier one.
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (i + 1 < argc && arg == "--plugin")
            bundle = argv[++i];
        else if (i + 1 < argc && arg == "--rate")
            rate = juce::String (argv[++i]).getDoubleValue();
        else if (i + 1 < argc && arg == "--block")
            block = juce::String (argv[++i]).getIntValue();
        else
        {
            printUsage();
            return 2;
        }
    }
    // Text that isn't a number reads as 0, so "--rate abc" is caught here too.
    if (rate < 1.0 || block < 1)
    {
        std::cerr << "kelu-host-info: rate and block size must be positive\n";
        return 2;
    }

    juce::String error;
    // A plug-in that doesn't load exits with 1, which scripts can tell from the 2 for bad
    // arguments.
    auto plugin = kelu::hosting::loadVst3 (juce::File (bundle), rate, block, error);
    if (plugin == nullptr)
    {
        std::cerr << "kelu-host-info: " << error << "\n";
        return 1;
    }

    const auto desc = plugin->getPluginDescription();
    std::cout << "Plug-in      " << desc.name << " " << desc.version << " by " << desc.manufacturerName << "\n"
              << "Format       " << desc.pluginFormatName << " (" << desc.category << ")\n"
              << "File         " << desc.fileOrIdentifier << "\n";

    // Has to come before the latency is read below and before any block is processed.
    plugin->prepareToPlay (rate, block);
    kelu::hosting::pumpMessages (300); // the latency reaches the host through the message loop

    std::cout << "Buses        " << plugin->getMainBusNumInputChannels() << " in, "
              << plugin->getMainBusNumOutputChannels() << " out\n"
              << "Latency      " << plugin->getLatencySamples() << " samples at " << rate << " Hz\n"
              << "Tail         " << plugin->getTailLengthSeconds() << " s\n"
              << "Programs     " << plugin->getNumPrograms() << "\n";

    const auto& params = plugin->getParameters();
    std::cout << "Parameters   " << params.size() << "\n";
    for (auto* p : params)
        std::cout << "  " << juce::String (p->getParameterIndex()).paddedLeft (' ', 2) << "  "
                  << p->getName (32).paddedRight (' ', 18) << " default "
                  << p->getText (p->getDefaultValue(), 32) << " " << p->getLabel() << "\n";

    // One second of a 220 Hz tone, long enough to come out through the latency.
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    float inPeak = 0.0f, outPeak = 0.0f;
    const int total = (int) rate;
    // Blocks are always full, so the last may run past the second: 48000 samples in blocks of 512
    // take 94 blocks, or 48128 samples.
    for (int start = 0; start < total; start += block)
    {
        // The buffer is refilled each time because processBlock overwrites it. Using start + i
        // keeps the sine's phase continuous across blocks.
        for (int i = 0; i < block; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * (start + i) / rate));
        // Measured before processing, since input and output share the buffer. The amplitude of
        // 0.5 shows as about -6 dB.
        inPeak = std::max (inPeak, buffer.getMagnitude (0, block));
        plugin->processBlock (buffer, midi);
        // Taking the maximum over the whole run means silence at the start from latency doesn't
        // affect the result.
        outPeak = std::max (outPeak, buffer.getMagnitude (0, block));
    }
    std::cout << "Test signal  1 s of 220 Hz in " << block << "-sample blocks: input peak "
              << juce::Decibels::toString (juce::Decibels::gainToDecibels (inPeak)) << ", output peak "
              << juce::Decibels::toString (juce::Decibels::gainToDecibels (outPeak)) << "\n";

    // Pairs with prepareToPlay above, while the plug-in is still alive.
    plugin->releaseResources();
    return 0;
}
