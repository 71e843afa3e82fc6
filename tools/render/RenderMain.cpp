// kelu-render: renders audio files (or a built-in demo) through the KELU VST3 from the
// command line, and prints loudness, peaks and speed.
#include <cstdio>
#include <iostream>
#include <unistd.h>

#include "Renderer.h"
#include "hosting/Vst3Host.h"

using namespace kelu::render;

namespace
{
juce::File findPlugin (const juce::String& requested)
{
    if (requested.isNotEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile (requested);
    for (const auto& candidate : { juce::String (KELU_DEFAULT_VST3), juce::String ("~/.vst3/KELU.vst3"),
                                   juce::String ("/usr/local/lib/vst3/KELU.vst3"), juce::String ("/usr/lib/vst3/KELU.vst3") })
        if (juce::File (candidate).isDirectory())
            return juce::File (candidate);
    return juce::File (KELU_DEFAULT_VST3);
}

int fail (const Failure& failure)
{
    std::cerr << "kelu-render: " << failure.message << "\n";
    return failure.exitCode;
}

juce::String db (double value, const char* unit)
{
    return std::isfinite (value) ? juce::String (value, 1) + " " + unit : juce::String ("-inf ") + unit;
}

void drawProgress (double done)
{
    static int shown = -1;
    const int percent = (int) (done * 100.0);
    if (percent == shown)
        return;
    shown = percent;
    const int filled = percent * 30 / 100;
    std::fprintf (stderr, "\r[%s%s] %3d%%", std::string ((size_t) filled, '#').c_str(),
                  std::string ((size_t) (30 - filled), ' ').c_str(), percent);
    if (percent >= 100)
        std::fprintf (stderr, "\n");
    std::fflush (stderr);
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    const auto parsed = parseOptions (args);
    if (! parsed.options)
    {
        std::cerr << "kelu-render: " << parsed.error << " (see --help)\n";
        return 2;
    }
    const auto& options = *parsed.options;
    if (options.help)
    {
        std::cout << usage();
        return 0;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    if (options.listParameters)
    {
        listParameters();
        return 0;
    }

    const auto bundle = findPlugin (options.plugin);
    juce::String error;
    auto plugin = kelu::hosting::loadVst3 (bundle, 48000.0, options.blockSize, error);
    if (plugin == nullptr)
        return fail ({ "cannot load the plug-in: " + error });

    if (options.listPresets)
    {
        listPresets (*plugin);
        return 0;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    Failure failure;
    auto source = options.input.isEmpty()
                      ? demoSource()
                      : openFile (formats, juce::File::getCurrentWorkingDirectory().getChildFile (options.input), failure);
    if (source == nullptr)
        return fail (failure);

    if (auto problem = applySettings (*plugin, options))
        return fail (*problem);
    kelu::hosting::pumpMessages (100);

    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (options.output);
    if (options.saveState.isNotEmpty())
        if (auto problem = saveState (*plugin, juce::File::getCurrentWorkingDirectory().getChildFile (options.saveState)))
            return fail (*problem);

    const bool showProgress = ! options.quiet && isatty (fileno (stderr)) && source->length() > 10.0 * source->sampleRate();
    Summary summary;
    if (auto problem = render (*plugin, *source, output, options, summary,
                               showProgress ? std::function<void (double)> (drawProgress) : nullptr))
        return fail (*problem);

    if (! options.quiet)
    {
        std::cout << "Rendered  " << (options.input.isEmpty() ? juce::String ("the demo") : options.input) << " -> "
                  << output.getFullPathName() << "\n"
                  << "Preset    " << plugin->getProgramName (plugin->getCurrentProgram())
                  << (options.userPreset.isNotEmpty() || ! options.sets.empty() ? " (with changes)" : "") << "\n"
                  << "Input     " << db (summary.inputLufs, "LUFS") << ", peak "
                  << db (juce::Decibels::gainToDecibels ((double) summary.inputPeak, -300.0), "dBFS") << "\n"
                  << "Output    " << db (summary.outputLufs, "LUFS") << ", peak "
                  << db (juce::Decibels::gainToDecibels ((double) summary.outputPeak, -300.0), "dBFS") << "\n"
                  << "Time      " << juce::String (summary.seconds, 2) << " s for " << juce::String (summary.audioSeconds, 1)
                  << " s of audio (" << juce::String (summary.seconds / std::max (summary.audioSeconds, 1e-9), 3)
                  << " x real time)\n";
    }
    return 0;
}
