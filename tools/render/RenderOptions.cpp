// Parsing kelu-render's command line.
#include "RenderOptions.h"

#include "Numbers.h"

namespace kelu::render
{

namespace
{
    // Takes plain digits only, so "+5", "-5" and "5.0" are refused. The emptiness test is needed
    // because containsOnly is true for an empty string. Callers trim the text first.
    bool parsePositiveInt (const juce::String& text, int& out)
    {
        // Nine digits at most keep the value inside an int: 999999999 fits below 2147483647, while
        // ten digits might not.
        if (! text.containsOnly ("0123456789") || text.isEmpty() || text.length() > 9)
            return false;
        out = text.getIntValue();
        // "0" passes the digit test and is refused here, with out already set to 0.
        return out > 0;
    }

    // Options that take a value and shape every render; a batch passes them on to each file.
    const char* const renderOptions[] = { "--plugin", "--preset", "--user-preset", "--state", "--set", "--block", "--bpm", "--bits" };
} // namespace

// The defaults are written out as text, so the block size of 512 and the tempo of 120 have to be
// changed here together with the initial values in Options.
juce::String usage()
{
    return "usage: kelu-render [options] [IN] OUT\n"
           "       kelu-render [options] IN... --out-dir DIR\n"
           "       kelu-render [options]            (renders the built-in demo to kelu-demo.wav)\n"
           "\n"
           "Renders audio files (WAV, AIFF, FLAC; mono or stereo) through the KELU VST3, latency\n"
           "compensated and with the 1 s tail. With one file name, it is OUT and IN is the demo.\n"
           "With --out-dir, every IN is rendered into DIR under its own name.\n"
           "\n"
           "  --plugin PATH        the VST3 bundle to host (default: the first KELU.vst3 found beside\n"
           "                       this build, in ~/.vst3, /usr/lib/vst3, /usr/local/lib/vst3)\n"
           "  --preset NAME|INDEX  a factory preset\n"
           "  --user-preset FILE   a user preset file (.kelupreset)\n"
           "  --set ID=VALUE       a parameter in real units (repeatable), e.g. --set warmth=60\n"
           "  --state FILE         restore a saved plug-in state first\n"
           "  --save-state FILE    save the plug-in state used for the render\n"
           "  --block N            block size (default 512)\n"
           "  --bpm N              tempo for the LFO (default 120)\n"
           "  --bits 16|24|32      output bit depth (default: the input's; 32 is float)\n"
           "  --list-presets       print the factory presets\n"
           "  --list-parameters    print the parameters with their ranges\n"
           "  --quiet              no summary and no progress line\n"
           "  --verbose            say where the plug-in is looked for and which one is used\n"
           "  --out-dir DIR        render every IN into DIR (created when missing)\n"
           "  --jobs N             with --out-dir: renders at a time (default: one per core)\n"
           "  --overwrite          with --out-dir: replace files that exist in DIR\n"
           "\n"
           "Exit codes: 0 done; 1 a file, the plug-in or a write failed (with --out-dir: any file);\n"
           "2 the command line is wrong. A failed render leaves no output file.\n";
}

// Walks the arguments once, then checks the rules that span several options, since these may come
// in any order. The first error ends the parse and returns no options. A lone "-" counts as a file
// name. --help does not stop the walk, so a later mistake is still reported.
ParseResult parseOptions (const juce::StringArray& args)
{
    Options o;
    juce::StringArray positional;

    for (int i = 0; i < args.size(); ++i)
    {
        // A reference to the option's own text: it keeps naming the option after value() has moved
        // i on to the next argument.
        const auto& arg = args[i];
        // A value is the next argument, and never empty.
        const auto value = [&] (juce::String& out) {
            // Here out stays untouched, so a trailing "--jobs" is reported with an empty pair of
            // quotes.
            if (i + 1 >= args.size())
                return false;
            // Advancing the loop's own index keeps the value from being read again as an option or
            // a file name. Any text is taken, even with a leading dash: "--plugin --quiet" makes
            // "--quiet" the path.
            out = args[++i];
            // Option and value are stored as two entries, untrimmed and before the caller has
            // checked them; a bad value ends the parse and the list goes with it. Repeats are all
            // kept in order, so two --set options add four entries.
            for (const auto* option : renderOptions)
                if (arg == option)
                    o.renderArgs.addArray ({ arg, out });
            return out.isNotEmpty();
        };

        // New and empty for each argument, so an error message cannot show the value of an earlier
        // option.
        juce::String v;
        if (arg == "--help" || arg == "-h")
            o.help = true;
        else if (arg == "--list-presets")
            o.listPresets = true;
        else if (arg == "--list-parameters")
            o.listParameters = true;
        else if (arg == "--quiet")
            o.quiet = true;
        else if (arg == "--verbose")
            o.verbose = true;
        else if (arg == "--overwrite")
            o.overwrite = true;
        else if (arg == "--out-dir")
        {
            if (! value (o.outDir))
                return { {}, "--out-dir needs a folder" };
        }
        else if (arg == "--jobs")
        {
            // value() has to run first because it fills v. 257 parses well and is stopped by the
            // last test. An accepted count is at least 1, so 0 still means that --jobs was not
            // given, which the check after the loop relies on.
            if (! value (v) || ! parsePositiveInt (v.trim(), o.jobs) || o.jobs > 256)
                return { {}, "--jobs needs a whole number from 1 to 256, not '" + v + "'" };
        }
        else if (arg == "--plugin")
        {
            if (! value (o.plugin))
                return { {}, "--plugin needs a path" };
        }
        else if (arg == "--preset")
        {
            if (! value (o.preset))
                return { {}, "--preset needs a name or an index" };
        }
        else if (arg == "--user-preset")
        {
            if (! value (o.userPreset))
                return { {}, "--user-preset needs a file" };
        }
        else if (arg == "--state")
        {
            if (! value (o.state))
                return { {}, "--state needs a file" };
        }
        else if (arg == "--save-state")
        {
            if (! value (o.saveState))
                return { {}, "--save-state needs a file" };
        }
        else if (arg == "--set")
        {
            if (! value (v) || ! v.containsChar ('=') || v.upToFirstOccurrenceOf ("=", false, false).isEmpty())
                return { {}, "--set needs ID=VALUE" };
            // Only the first "=" splits: "a=b=c" gives "a" and "b=c", and "warmth = 60" gives
            // "warmth" and "60". An empty value, as in "warmth=", is let through.
            o.sets.emplace_back (v.upToFirstOccurrenceOf ("=", false, false).trim(),
                                 v.fromFirstOccurrenceOf ("=", false, false).trim());
        }
        else if (arg == "--block")
        {
            if (! value (v) || ! parsePositiveInt (v.trim(), o.blockSize) || o.blockSize > 65536)
                return { {}, "--block needs a whole number from 1 to 65536, not '" + v + "'" };
        }
        else if (arg == "--bpm")
        {
            // Without a value the parser is not called and the empty result falls into the same
            // error. Both limits, 20 and 999, are accepted.
            const auto bpm = value (v) ? kelu::parseWholeNumber (v) : std::nullopt;
            if (! bpm || *bpm < 20.0 || *bpm > 999.0)
                return { {}, "--bpm needs a tempo from 20 to 999, not '" + v + "'" };
            o.bpm = *bpm;
        }
        else if (arg == "--bits")
        {
            // Compared as exact text without trimming, so "016" is refused and the conversion
            // below can only give 16, 24 or 32.
            if (! value (v) || ! (v == "16" || v == "24" || v == "32"))
                return { {}, "--bits needs 16, 24 or 32, not '" + v + "'" };
            o.bitDepth = v.getIntValue();
        }
        else if (arg.startsWith ("-") && arg.length() > 1)
            return { {}, "unknown option " + arg };
        else
            positional.add (arg);
    }

    if (o.outDir.isNotEmpty())
    {
        if (positional.isEmpty())
            return { {}, "--out-dir needs at least one input file" };
        if (o.saveState.isNotEmpty())
            return { {}, "--save-state takes a single render, not --out-dir" };
        // With a folder every file name is an input: "a.wav b.wav" renders both, while without
        // --out-dir the second would be the output.
        o.inputs = positional;
    }
    else if (o.jobs > 0 || o.overwrite)
        return { {}, juce::String (o.jobs > 0 ? "--jobs" : "--overwrite") + " goes with --out-dir" };
    else if (positional.size() > 2)
        return { {}, "too many file names: give [IN] OUT, or IN... --out-dir DIR" };
    else if (positional.size() == 2)
    {
        o.input = positional[0];
        o.output = positional[1];
    }
    else if (positional.size() == 1)
        o.output = positional[0];
    else
        o.output = "kelu-demo.wav";

    // Comparing with empty is enough to tell whether an option was given, because value() refuses
    // empty text.
    if (o.preset.isNotEmpty() && o.userPreset.isNotEmpty())
        return { {}, "--preset and --user-preset exclude each other" };

    // The only return that carries options; its error is empty, while the others have a message
    // and no options.
    return { o, {} };
}

} // namespace kelu::render
