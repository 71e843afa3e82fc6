// kelu-render: renders audio files (or a built-in demo) through the KELU VST3 from the
// command line, and prints loudness, peaks and speed.
#include <iostream>

#include "Batch.h"
#include "Renderer.h"
#include "hosting/PluginSearch.h"
#include "hosting/Vst3Host.h"

using namespace kelu::render;

namespace
{
// The bundle named by --plugin, or the first one found in the search order.
std::optional<kelu::hosting::PluginPlace> findPlugin (const Options& options)
{
    // A bundle named by the user is returned without looking whether it exists; a wrong path comes
    // to light when the bundle is loaded.
    if (options.plugin.isNotEmpty())
        return kelu::hosting::PluginPlace { juce::File::getCurrentWorkingDirectory().getChildFile (options.plugin), "named by --plugin" };
    const auto places = kelu::hosting::vst3Places();
    const auto found = kelu::hosting::firstExisting (places);
    if (options.verbose)
    {
        std::cerr << "kelu-render: looking for KELU.vst3 in order:\n";
        // A bundle that exists but comes after the chosen one gets no mark; "(none)" means there
        // is no folder at that place.
        for (const auto& place : places)
            std::cerr << "  " << place.bundle.getFullPathName() << "  (" << place.label << ")"
                      << (found && found->bundle == place.bundle ? "  <- used" : place.bundle.isDirectory() ? ""
                                                                                                            : "  (none)")
                      << "\n";
    }
    return found;
}

juce::String noPluginFound()
{
    juce::StringArray looked;
    for (const auto& place : kelu::hosting::vst3Places())
        looked.add (place.bundle.getFullPathName());
    return "no KELU.vst3 found (looked in " + looked.joinIntoString (", ") + "); name one with --plugin";
}

// getChildFile returns an absolute path unchanged, so both relative and absolute arguments work.
juce::File resolved (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// Hands back the exit code so that callers can report and leave in one statement; a Failure built
// from a message alone gives 1.
int fail (const Failure& failure)
{
    std::cerr << "kelu-render: " << failure.message << "\n";
    return failure.exitCode;
}

// Before anything is loaded or written: what the render writes must be writable as a file and
// must not be anything it reads.
std::optional<Failure> checkPaths (const Options& options)
{
    std::vector<juce::File> inputs;
    // Unused options are skipped because an empty path would resolve to the working directory
    // itself. An empty input means the demo, which reads no file.
    for (const auto& path : { options.input, options.state, options.userPreset })
        if (path.isNotEmpty())
            inputs.push_back (resolved (path));

    const auto output = resolved (options.output);
    if (const auto problem = outputProblem (output, inputs); problem.isNotEmpty())
        return Failure { "the output " + output.getFullPathName() + " " + problem };
    if (options.saveState.isNotEmpty())
    {
        const auto state = resolved (options.saveState);
        // Compared as paths first, because neither file may exist yet; this is an argument error,
        // hence exit code 2. Adding the output to the inputs then has outputProblem check the
        // state path against it as well.
        if (state == output)
            return Failure { "--save-state names the output file " + output.getFullPathName(), 2 };
        inputs.push_back (output);
        if (const auto problem = outputProblem (state, inputs); problem.isNotEmpty())
            return Failure { "the state file to save " + state.getFullPathName() + " " + problem };
    }
    return std::nullopt;
}

// A level that is not finite, such as the loudness of silence, prints as "-inf"; otherwise one
// decimal is kept, so -14.04 becomes "-14.0 LUFS".
juce::String db (double value, const char* unit)
{
    return std::isfinite (value) ? juce::String (value, 1) + " " + unit : juce::String ("-inf ") + unit;
}

void printSummary (juce::AudioPluginInstance& plugin, const Options& options, const kelu::hosting::PluginPlace& place,
                   const juce::File& output, const Summary& summary)
{
    // Peaks arrive as linear gain and are converted here: 0.5 prints as -6.0 dBFS. The speed is
    // work time divided by audio time, so 3 s spent on 60 s of audio gives 0.050 and smaller is
    // faster.
    std::cout << "Rendered  " << (options.input.isEmpty() ? juce::String ("the demo") : options.input) << " -> "
              << output.getFullPathName() << "\n"
              << "Plug-in   " << place.bundle.getFullPathName() << " (" << place.label << ")\n"
              << "Preset    " << plugin.getProgramName (plugin.getCurrentProgram())
              << (options.userPreset.isNotEmpty() || ! options.sets.empty() ? " (with changes)" : "") << "\n"
              << "Input     " << db (summary.inputLufs, "LUFS") << ", peak "
              << db (juce::Decibels::gainToDecibels ((double) summary.inputPeak, -300.0), "dBFS") << "\n"
              << "Output    " << db (summary.outputLufs, "LUFS") << ", peak "
              << db (juce::Decibels::gainToDecibels ((double) summary.outputPeak, -300.0), "dBFS") << "\n"
              << "Time      " << juce::String (summary.seconds, 2) << " s for " << juce::String (summary.audioSeconds, 1)
              << " s of audio";
    // A speed only means something for an input with audio in it.
    if (summary.audioSeconds > 0.0)
        std::cout << " (" << juce::String (summary.seconds / summary.audioSeconds, 3) << " x real time)";
    std::cout << "\n";
}

// Opens the input, applies the settings, renders, and only then puts the output and the saved
// state in place.
int renderOne (juce::AudioPluginInstance& plugin, const Options& options, const kelu::hosting::PluginPlace& place)
{
    // The source is opened before the plug-in is touched, so an unreadable input fails without any
    // settings applied.
    Failure failure;
    auto source = options.input.isEmpty() ? demoSource() : openFile (resolved (options.input), failure);
    if (source == nullptr)
        return fail (failure);

    if (auto problem = applySettings (plugin, options))
        return fail (*problem);
    // Lets the host's message loop pass on the values just set before the state is read and the
    // render starts.
    kelu::hosting::pumpMessages (100);

    // Declared outside the block because the temporary file must live until the commit below; any
    // earlier return destroys it and so removes the file. Writing and finishing it before the
    // render means a full disk is reported before the long work begins, and the state is the one
    // the render starts from.
    std::optional<OutputFile> stateFile;
    if (options.saveState.isNotEmpty())
    {
        stateFile.emplace (resolved (options.saveState));
        const auto state = stateOf (plugin);
        // The order matters: each step runs only if the one before it succeeded, and error() is
        // asked only when a state was there to write.
        if (state.isEmpty() || ! stateFile->open() || ! stateFile->write (state.getData(), state.getSize())
            || ! stateFile->finish())
            return fail ({ "cannot write the state file " + stateFile->target().getFullPathName() + ": "
                           + (state.isEmpty() ? juce::String ("the plug-in gave no state") : stateFile->error()) });
    }

    OutputFile output (resolved (options.output));
    Summary summary;
    ProgressLine progress (ProgressLine::wanted (options.quiet));
    if (auto problem = render (plugin, *source, output, options, summary, progress))
        return fail (*problem);

    // Both files are complete by now, so only the moves can still fail. The state goes first: if
    // the output then cannot be moved, the state is deleted again and no state is left without its
    // audio.
    if (stateFile && ! stateFile->commit())
        return fail ({ "cannot write the state file " + stateFile->target().getFullPathName() + ": " + stateFile->error() });
    if (! output.commit())
    {
        if (stateFile)
            stateFile->target().deleteFile();
        return fail ({ "cannot write " + output.target().getFullPathName() + ": " + output.error() });
    }

    if (! options.quiet)
        printSummary (plugin, options, place, output.target(), summary);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // Comes first so that the handlers are in place before any temporary file exists.
    installSignalHandling();

    juce::StringArray args;
    // Skips the program name. The explicit UTF-8 pointer keeps file names with non-ASCII
    // characters intact.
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

    // The plug-in needs JUCE's message thread. Declared before `plugin`, this is destroyed after
    // it, so the plug-in is unloaded while JUCE is still running.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // Answered from the compiled-in layout, so it works with no KELU.vst3 installed.
    if (options.listParameters)
    {
        listParameters();
        return 0;
    }
    const auto place = findPlugin (options);
    if (! place)
        return fail ({ noPluginFound() });
    // A batch receives only the bundle's place; the path check and plug-in load below serve single
    // renders and the preset listing.
    if (options.outDir.isNotEmpty())
        return renderBatch (options, *place);
    // Listing presets writes no file, so there are no paths to check.
    if (! options.listPresets)
        if (auto problem = checkPaths (options))
            return fail (*problem);

    juce::String error;
    auto plugin = kelu::hosting::loadVst3 (place->bundle, 48000.0, options.blockSize, error);
    if (plugin == nullptr)
        return fail ({ "cannot load the plug-in: " + error });

    // Preset names are read from the hosted plug-in's programs, which is why this listing, unlike
    // the parameter one, has to wait for the load.
    if (options.listPresets)
    {
        listPresets (*plugin);
        return 0;
    }
    return renderOne (*plugin, options, *place);
}
