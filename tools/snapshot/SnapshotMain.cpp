// kelu-snapshot: renders the editor to a PNG without a window on screen, at an interface size,
// page, group, preset and parameter values, after running audio through the processor if asked.
#include <iostream>
#include <optional>
#include <variant>

#include "Content.h"
#include "PluginProcessor.h"
#include "hosting/DemoMaterial.h"
#include "hosting/Vst3Host.h"
#include "hosting/XErrors.h"
#include "render/ParameterText.h"

#include "Numbers.h"

namespace
{

struct Options
{
    // An empty string means the option was not given; only page starts with a value.
    juce::String out, page = "main", preset, audio, menu, tooltip;
    int group = 0;
    float size = 1.0f;
    std::optional<float> textSize; // the text scale itself; without it, a new user's text at that size
    // Below zero means not given, so that 0 remains a time that can be asked for.
    double time = -1.0;
    bool demo = false;
    std::vector<std::pair<juce::String, juce::String>> sets;
};

const char* const usage =
    "usage: kelu-snapshot OUT.png [--page main|advanced] [--group 0..5] [--size 0.65..1.5]\n"
    "                     [--text-size 0.8..1.7] [--preset NAME|INDEX] [--set id=value]...\n"
    "                     [--time SECONDS] [--demo | --audio FILE] [--menu presets|interface|save]\n"
    "                     [--tooltip CONTROL]   (the tooltip of the control of that name, e.g. \"Warmth\")\n";

// A number within [min, max], or nothing.
std::optional<double> numberIn (const juce::String& text, double min, double max)
{
    const auto t = text.trim();
    // The character test comes before the parse and shuts out words such as "inf" and "nan", while
    // exponents like 1e3 may pass. Text such as "e" gets through here and is left to the parser.
    if (t.isEmpty() || ! t.containsOnly ("+-0123456789.eE"))
        return std::nullopt;
    const double v = kelu::parseNumber (t);
    // A NaN would slip past both comparisons, as they are false for it, so it is caught by
    // isfinite. The limits themselves are accepted.
    if (! std::isfinite (v) || v < min || v > max)
        return std::nullopt;
    return v;
}

// The options, or the one line that says what is wrong.
std::variant<Options, juce::String> parse (const juce::StringArray& args)
{
    // Filled in argument by argument; the first mistake returns its message instead. Rules on the
    // output name and on pairs of options wait until the loop is done, because the order of
    // arguments is free.
    Options o;
    for (int i = 0; i < args.size(); ++i)
    {
        // Refers to the option itself, also after value() has advanced i, which the shared --size
        // and --text-size branch needs for its message.
        const auto& arg = args[i];
        const auto value = [&]() -> std::optional<juce::String> {
            if (i + 1 >= args.size())
                return std::nullopt;
            // Moves the loop past the value, so it is not parsed again. The text may be empty; the
            // branches that need some test for that themselves.
            return args[++i];
        };
        if (arg == "--page")
        {
            const auto v = value();
            if (! v || (*v != "main" && *v != "advanced"))
                return juce::String ("--page needs main or advanced");
            o.page = *v;
        }
        else if (arg == "--group")
        {
            const auto v = value();
            const auto n = v ? numberIn (*v, 0, 5) : std::nullopt;
            // 2.5 lies within 0 to 5 but is refused, as its floor is 2. The cast below therefore
            // drops nothing.
            if (! n || *n != std::floor (*n))
                return juce::String ("--group needs a whole number from 0 to 5");
            o.group = (int) *n;
        }
        else if (arg == "--size" || arg == "--text-size")
        {
            const bool size = arg == "--size";
            const auto v = value();
            // Two options share this branch and differ only in range and target: 1.6 is a valid
            // text size but too large for --size.
            const auto n = v ? numberIn (*v, size ? 0.65 : 0.8, size ? 1.5 : 1.7) : std::nullopt;
            if (! n)
                return arg + (size ? " needs a number from 0.65 to 1.5" : " needs a number from 0.8 to 1.7");
            if (size)
                o.size = (float) *n;
            else
                o.textSize = (float) *n;
        }
        else if (arg == "--time")
        {
            const auto v = value();
            const auto n = v ? numberIn (*v, 0, 1.0e6) : std::nullopt;
            if (! n)
                return juce::String ("--time needs a number of seconds, 0 or more");
            o.time = *n;
        }
        else if (arg == "--preset")
        {
            const auto v = value();
            if (! v || v->isEmpty())
                return juce::String ("--preset needs a name or an index");
            o.preset = *v;
        }
        else if (arg == "--set")
        {
            const auto v = value();
            // The ID is trimmed before the test, so " =5" is refused. An empty value passes here
            // and is judged later by parseParameterValue.
            if (! v || ! v->containsChar ('=') || v->upToFirstOccurrenceOf ("=", false, false).trim().isEmpty())
                return juce::String ("--set needs ID=VALUE");
            o.sets.emplace_back (v->upToFirstOccurrenceOf ("=", false, false).trim(),
                                 v->fromFirstOccurrenceOf ("=", false, false).trim());
        }
        else if (arg == "--menu")
        {
            const auto v = value();
            // drawOpenMenu takes any name other than presets and interface as save, so unknown
            // names have to be stopped here.
            if (! v || (*v != "presets" && *v != "interface" && *v != "save"))
                return juce::String ("--menu needs presets, interface or save");
            o.menu = *v;
        }
        else if (arg == "--tooltip")
        {
            const auto v = value();
            if (! v || v->isEmpty())
                return juce::String ("--tooltip needs a control's name");
            o.tooltip = *v;
        }
        else if (arg == "--demo")
            o.demo = true;
        else if (arg == "--audio")
        {
            const auto v = value();
            if (! v || v->isEmpty())
                return juce::String ("--audio needs a file");
            o.audio = *v;
        }
        else if (arg.startsWith ("-"))
            return "unknown option " + arg;
        else if (o.out.isEmpty())
            o.out = arg;
        else
            return "one output file only (also given: " + arg + ")";
    }
    // The case of the ending does not matter, so "A.PNG" passes. A missing name gives the same
    // message.
    if (o.out.isEmpty() || ! o.out.endsWithIgnoreCase (".png"))
        return juce::String ("the output must be a .png file");
    if (o.demo && o.audio.isNotEmpty())
        return juce::String ("--demo and --audio exclude each other");
    return o;
}

// Text made of digits is an index counted from 0, anything else a name; a preset whose name is all
// digits can thus be reached by index only. Empty text would count as digits, but parse() refuses
// it. An unknown preset gives -1.
int presetIndex (const juce::String& preset)
{
    const auto names = KeluAudioProcessor::presetNames();
    if (preset.containsOnly ("0123456789"))
    {
        const int index = preset.getIntValue();
        return index < names.size() ? index : -1;
    }
    // Case is ignored, and the first of several equal names wins.
    for (int i = 0; i < names.size(); ++i)
        if (names[i].equalsIgnoreCase (preset))
            return i;
    return -1;
}

// Runs the audio through the processor in real-time-sized blocks, refreshing the editor's
// content 24 times per second of audio between them, as its timer would.
void play (KeluAudioProcessor& processor, KeluAudioProcessorEditor& editor, const juce::AudioBuffer<float>& audio, double rate)
{
    constexpr int blockSize = 512;
    // Always two channels in and out, whatever the audio has; mono is spread over both in the
    // loop.
    processor.setPlayConfigDetails (2, 2, rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    // Refreshes due per block, as a fraction: at 48000 Hz it is 512 / 48000 * 24 = 0.256. The sum
    // reaches 1.024 at the fourth block, which refreshes once and carries 0.024 over, so the rate
    // holds on average. At low sample rates one block can bring several refreshes.
    const double ticksPerBlock = blockSize / rate * 24.0;
    double ticks = 0.0;
    // Only whole blocks are played. Of 1000 samples the first 512 are heard, and audio shorter
    // than one block does nothing.
    for (int start = 0; start + blockSize <= audio.getNumSamples(); start += blockSize)
    {
        // For mono the source channel is min(ch, 0) = 0 both times. Working on a copy leaves the
        // audio itself unchanged by processBlock.
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, audio, juce::jmin (ch, audio.getNumChannels() - 1), start, blockSize);
        processor.processBlock (block, midi);
        // Off screen the timer's own refresh does not run: refresh as it would.
        for (ticks += ticksPerBlock; ticks >= 1.0; ticks -= 1.0)
            editor.getContent().refresh();
    }
}

// Opens the menu or dialog over the editor on the display, as a click would, and draws the
// windows it opened onto the picture where they stand over the editor.
bool drawOpenMenu (KeluAudioProcessorEditor& editor, const juce::String& menu, juce::Image& image)
{
    // Menus are real desktop windows, so without a display nothing can be opened; run() turns the
    // false into an error.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return false;
    kelu::hosting::ignoreXErrors();
    // Placed in the corner so that as much of the editor as possible is on the display before its
    // bounds are compared.
    editor.setTopLeftPosition (0, 0);
    editor.addToDesktop (0);
    editor.setVisible (true);
    const auto display = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
    // Only a warning: the picture is still drawn and the exit code does not change.
    if (! display.contains (editor.getScreenBounds()))
        std::cerr << "kelu-snapshot: the display (" << display.getWidth() << "x" << display.getHeight()
                  << ") is smaller than the editor, so menus move to stay on it; for a faithful picture give"
                     " Xvfb a larger screen (xvfb-run -s \"-screen 0 1920x1200x24\")\n";
    auto& content = editor.getContent();
    if (menu == "presets")
        content.header().showPresets();
    else if (menu == "interface")
        content.header().showInterfaceMenu();
    else
        content.header().askPresetName();
    // Drawn at once: without a window manager the menu takes no focus and closes itself soon.

    juce::Graphics g (image);
    // Subtracting this turns screen positions into picture positions: with the editor at (20, 30),
    // a window at (120, 80) is drawn at (100, 50).
    const auto origin = editor.getScreenPosition();
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* window = desktop.getComponent (i);
        // The editor is itself a desktop window now and is already in the picture; drawing it
        // again could cover a menu drawn before it.
        if (window == &editor || ! window->isVisible())
            continue;
        // Drawn at the editor's scale, where the window stands in the display's pixels.
        const auto at = window->getScreenPosition() - origin;
        g.drawImageAt (window->createComponentSnapshot (window->getLocalBounds(), true, window->getDesktopScaleFactor()), at.x, at.y);
    }
    // Closed only after the drawing. The message loop then runs for a moment, so that closing work
    // that was posted to it can finish while the editor is still on the desktop.
    juce::PopupMenu::dismissAllActiveMenus();
    content.header().closeSaveDialog();
    kelu::hosting::pumpMessages (100);
    // Undoes addToDesktop, so the editor is off screen again for what run() does next.
    editor.removeFromDesktop();
    return true;
}

// The visible component of a name (within visible parents), or nullptr.
juce::Component* findNamed (juce::Component& parent, const juce::String& name)
{
    // Searches depth first: a child is tested before its own children, and a match deep inside the
    // first child comes before the second child. The parent passed in is not tested.
    for (auto* child : parent.getChildren())
    {
        // Skips everything below a hidden component too, so a control on a page that is not
        // showing is not found even if its own visible flag is set.
        if (! child->isVisible())
            continue;
        if (child->getName().equalsIgnoreCase (name))
            return child;
        if (auto* found = findNamed (*child, name))
            return found;
    }
    return nullptr;
}

// Draws the tooltip of a named control where the tooltip window shows it for a pointer resting
// at the control's centre.
bool drawTooltip (KeluAudioProcessorEditor& editor, const juce::String& name, juce::Image& image)
{
    auto& content = editor.getContent();
    auto* control = findNamed (content, name);
    // Casting a null pointer gives null again, so the test below covers both an unknown name and a
    // control that has no tooltips. Past that test, control is known to be set.
    auto* client = dynamic_cast<juce::TooltipClient*> (control);
    if (client == nullptr || client->getTooltip().isEmpty())
        return false;
    const auto tip = client->getTooltip();
    // A cast to a reference throws std::bad_cast if the control uses another look and feel.
    auto& look = dynamic_cast<kelu::KeluLook&> (control->getLookAndFeel());
    // The centre is converted from the control's coordinates to those of the content, which are
    // also those of the bounds passed as the area.
    const auto box = look.getTooltipBounds (tip, content.getLocalPoint (control, control->getLocalBounds().getCentre()),
                                            content.getLocalBounds());
    juce::Graphics g (image);
    // Moves to the box first and scales afterwards, so the position is scaled along with the
    // drawing. With an editor 1.5 times layoutWidth wide, a box at (100, 40) starts at pixel (150,
    // 60).
    g.addTransform (juce::AffineTransform::translation (box.getPosition().toFloat())
                        .scaled ((float) editor.getWidth() / (float) KeluAudioProcessorEditor::layoutWidth));
    // Set after the transform, so the clip is given in the box's own coordinates, starting at
    // zero.
    g.reduceClipRegion (box.withZeroOrigin());
    look.drawTooltip (g, tip, box.getWidth(), box.getHeight());
    return true;
}

// Brings the processor and then the editor into the state asked for, takes the picture, draws a
// menu or tooltip over it and writes the file. Returns 2 for a preset, parameter or control that
// does not fit, and 1 when audio, display or output fails.
int run (const Options& o)
{
    // Declared before the processor that is given it, so it is destroyed after it.
    kelu::UiSettingsInMemory settings; // the user's settings file stays untouched
    KeluAudioProcessor processor (settings);

    if (o.preset.isNotEmpty())
    {
        // The preset goes in before the --set values, which therefore override single parameters
        // of it.
        const int index = presetIndex (o.preset);
        if (index < 0)
        {
            std::cerr << "kelu-snapshot: unknown preset '" << o.preset << "'\n";
            return 2;
        }
        processor.applyPreset (index);
    }
    for (const auto& [id, text] : o.sets)
    {
        const int k = kelu::render::parameterIndex (id);
        juce::String error;
        // Parsed only for a known ID. For an unknown one error stays empty, and the message below
        // is built from the ID instead.
        const auto v = k >= 0 ? kelu::render::parseParameterValue (k, text, error) : std::nullopt;
        if (! v)
        {
            std::cerr << "kelu-snapshot: " << (k < 0 ? "unknown parameter id '" + id + "'" : error) << "\n";
            return 2;
        }
        auto* parameter = processor.apvts.getParameter (ids[(size_t) k]);
        // The parameter takes a value from 0 to 1, so real units are converted first: in a linear
        // range of 0 to 100, 60 becomes 0.6.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (*v));
    }

    // Declared after the processor, so it is destroyed first, as an editor must not outlive its
    // processor.
    KeluAudioProcessorEditor editor (processor, [] { return 0.0; });
    // A text scale asked for is shown as it is; otherwise the one a new user has at that size,
    // with text growing as the interface shrinks.
    if (o.textSize)
    {
        editor.applyUiScale ({ o.size, 1.0f, false }, false);
        editor.getContent().setTextScale (*o.textSize);
    }
    else
        editor.applyUiScale ({ o.size, 1.0f, true }, false);
    editor.showDetails (o.page == "advanced");
    editor.setDetailsGroup (o.group);

    // Runs after page and group are chosen, so the refreshes during playback act on the page in
    // the picture.
    if (o.demo || o.audio.isNotEmpty())
    {
        if (o.demo)
            play (processor, editor, kelu::hosting::demoMix (48000.0, 8.0), 48000.0);
        else
        {
            juce::AudioFormatManager formats;
            formats.registerBasicFormats();
            // An absolute path is used as it is; a relative one starts from the working directory.
            std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (juce::File::getCurrentWorkingDirectory().getChildFile (o.audio)));
            // The limit of 1 << 26 = 67108864 samples, about 23 minutes at 48000 Hz, keeps the
            // length within the int cast below and bounds the memory taken.
            if (reader == nullptr || reader->numChannels < 1 || reader->numChannels > 2 || reader->lengthInSamples > (1 << 26))
            {
                std::cerr << "kelu-snapshot: cannot read mono or stereo audio from " << o.audio << "\n";
                return 1;
            }
            juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
            reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
            play (processor, editor, audio, reader->sampleRate);
        }
    }
    if (o.time >= 0.0)
        editor.setVisualTime (o.time);
    // Needed even after playback, whose last refresh may lie a few blocks back; without audio it
    // is the only one made here.
    editor.getContent().refresh();

    // Scale 1.0 makes one picture pixel per editor unit, so the picture grows with --size. This
    // works without a display.
    auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    // A display is needed only if a menu was asked for, because the second test is skipped
    // otherwise.
    if (o.menu.isNotEmpty() && ! drawOpenMenu (editor, o.menu, image))
    {
        std::cerr << "kelu-snapshot: --menu needs a display (run it under xvfb-run)\n";
        return 1;
    }
    if (o.tooltip.isNotEmpty() && ! drawTooltip (editor, o.tooltip, image))
    {
        std::cerr << "kelu-snapshot: no control named '" << o.tooltip << "' with a tooltip on this page\n";
        return 2;
    }
    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile (o.out);
    // FileOutputStream continues at the end of an existing file, so an old picture has to go first
    // or the new data would follow it.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "kelu-snapshot: cannot write " << file.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    // Looked for among all arguments before parsing, so help is printed even if the rest of the
    // line is wrong.
    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << usage;
        return 0;
    }

    // Parsing comes before JUCE's GUI is started, so a mistake on the command line is reported
    // without it.
    const auto parsed = parse (args);
    if (const auto* error = std::get_if<juce::String> (&parsed))
    {
        std::cerr << "kelu-snapshot: " << *error << " (see --help)\n";
        return 2;
    }

    // Has to live around run(): the editor and the images are created and destroyed in there while
    // JUCE is still initialised.
    const juce::ScopedJuceInitialiser_GUI juce;
    return run (std::get<Options> (parsed));
}
