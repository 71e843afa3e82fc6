// A user's session with the shipped VST3's editor, through JUCE's VST3 hosting: clicks, drags
// and keys made by the X server reach the plug-in's own windows, its menus and its dialog.
// What the host sees (parameters, saved state) and what lands on disk (the preset file) are
// checked after every step against an in-process processor doing the same.
//
// Runs under Xvfb, with the test's own home folder for settings and user presets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "Cards.h"
#include "UiSettings.h"
#include "PanelLayout.h"
#include "PluginEditor.h"
#include "ParameterTable.h"
#include "PluginProcessor.h"
#include "hosting/Vst3Host.h"
#include "support/EditorHost.h"
#include "support/PanelPoints.h"
#include "support/XInput.h"

namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

using kelu::test::eventually;
using kelu::test::PluginWindow;
using kelu::test::XInput;

// The index of the n-th factory preset (from 0) of a category.
int factoryPreset (const juce::String& category, int n)
{
    for (int i = 0; i < KeluAudioProcessor::presetNames().size(); ++i)
        if (KeluAudioProcessor::presetCategory (i) == category && n-- == 0)
            return i;
    return -1;
}

std::array<float, kelu::numParameters> valuesOf (juce::AudioProcessor& p)
{
    std::array<float, kelu::numParameters> v {};
    for (int i = 0; i < kelu::numParameters; ++i)
        v[(size_t) i] = p.getParameters()[i]->getValue();
    return v;
}

// Every parameter alike, to the precision the host's doubles carry over.
::testing::AssertionResult sameSound (const std::array<float, kelu::numParameters>& a,
                                      const std::array<float, kelu::numParameters>& b)
{
    for (int i = 0; i < kelu::numParameters; ++i)
        if (std::abs (a[(size_t) i] - b[(size_t) i]) > 1.0e-5f)
            return ::testing::AssertionFailure() << kelu::parameterTable[i].id << ": " << a[(size_t) i] << " vs " << b[(size_t) i];
    return ::testing::AssertionSuccess();
}

// The plug-in's own part of a host's saved state: JUCE's VST3 hosting keeps the component's
// state as base64 text in its XML.
std::string componentState (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock bytes;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            bytes.fromBase64Encoding (component->getAllSubText());
    return { static_cast<const char*> (bytes.getData()), bytes.getSize() };
}

float warmthOf (juce::AudioProcessor& p) { return p.getParameters()[kelu::param::warmth]->getValue(); }

// The group and place of the first card that is a popup list.
std::pair<int, int> firstChoiceCard()
{
    for (int group = 0; group < kelu::panel::numGroups; ++group)
    {
        const auto cards = kelu::cardsForGroup (group);
        for (size_t k = 0; k < cards.size(); ++k)
            if (kelu::isChoiceCard (cards[k]))
                return { group, (int) k };
    }
    return { -1, -1 };
}

class Vst3UserSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr || ! input.isAvailable())
            GTEST_SKIP() << "needs a display with the XTEST extension: run under xvfb-run";
        // A display with a window manager is a desktop, unless the test's own wrapper made it.
        if (input.windowManagerRunning() && std::getenv ("KELU_OWN_DISPLAY") == nullptr)
            GTEST_SKIP() << "a window manager runs on this display: the test would drive a real desktop; run under xvfb-run "
                            "or tests/support/with-window-manager.sh";
        kelu::test::ignoreXErrors();
        plugin = load();
        ASSERT_NE (plugin, nullptr);
    }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto p = kelu::hosting::loadVst3 (juce::File (KELU_VST3_BUNDLE), sampleRate, blockSize, error);
        EXPECT_NE (p, nullptr) << error;
        if (p != nullptr)
        {
            p->prepareToPlay (sampleRate, blockSize);
            kelu::hosting::pumpMessages (200);
        }
        return p;
    }

    // Opens the plug-in's window at the screen's top left and waits until the plug-in's own
    // window is mapped inside it: at the editor's centre the root, the host's window, the
    // embedding window and the plug-in's window lie nested.
    std::unique_ptr<PluginWindow> open (juce::AudioPluginInstance& p)
    {
        auto window = std::make_unique<PluginWindow> (p);
        window->setTopLeftPosition (0, 0);
        if (window->getEditor() != nullptr)
        {
            const auto centre = at (*window, { 0, 0, KeluAudioProcessorEditor::layoutWidth, KeluAudioProcessorEditor::layoutHeight });
            EXPECT_TRUE (eventually ([&] { return input.depthAt (centre) >= 4; })) << "the plug-in's window is not shown";
        }
        XInput::settle (100); // its first paint
        return window;
    }

    // A click on a control that opens a menu or a dialog, and the wait until it is there.
    void clickToOpen (const PluginWindow& window, kelu::panel::Box box)
    {
        const int before = input.topLevelWindows();
        input.click (at (window, box));
        ASSERT_TRUE (eventually ([&] { return input.topLevelWindows() > before; })) << "nothing opened";
    }

    // Keys for an open menu; the last one chooses, and the wait lasts until all menus are gone.
    void chooseWithKeys (std::initializer_list<std::pair<const char*, int>> keys, int windowsAfter)
    {
        for (const auto& [name, times] : keys)
        {
            const int before = input.topLevelWindows();
            input.key (name, times);
            if (juce::String (name) == "Right") // opens a submenu
            {
                ASSERT_TRUE (eventually ([&] { return input.topLevelWindows() > before; })) << "no submenu";
            }
        }
        ASSERT_TRUE (eventually ([&] { return input.topLevelWindows() == windowsAfter; })) << "a menu stayed open";
    }

    // "Save As..." from the preset menu (second from its end), and the wait until the menu is
    // gone and the dialog, a window that was not there before, holds the keyboard focus.
    void openSaveDialog (const PluginWindow& window)
    {
        const auto before = input.topLevelWindowIds();
        clickToOpen (window, kelu::panel::preset.bounds);
        input.key ("Up", 2);
        input.key ("Return");
        const auto isNew = [&] (unsigned long w) { return w != 0 && std::find (before.begin(), before.end(), w) == before.end(); };
        ASSERT_TRUE (eventually ([&] { return input.topLevelWindows() == (int) before.size() + 1 && isNew (input.focusedTopLevelWindow()); }))
            << "the dialog's name field has no focus";
        XInput::settle (150); // the window's focus reaches its name field on the editor's next refresh
    }

    // Clicks, then waits until the value the click changes has changed.
    void clickAndWait (const PluginWindow& window, kelu::panel::Box box, const std::function<bool()>& done)
    {
        input.click (at (window, box));
        EXPECT_TRUE (eventually (done));
    }

    // A vertical drag on the Warmth knob; returns Warmth once it has moved and settled.
    float dragWarmth (const PluginWindow& window, int lift)
    {
        const float before = warmthOf (*plugin);
        const auto knob = at (window, kelu::panel::warmth.bounds);
        input.drag (knob, knob - juce::Point<int> (0, lift));
        EXPECT_TRUE (eventually ([&] { return std::abs (warmthOf (*plugin) - before) > 0.1f; })) << "the drag did not move Warmth";
        for (float last = -1.0f; last != warmthOf (*plugin);) // until the drag's last events are in
        {
            last = warmthOf (*plugin);
            XInput::settle (100);
        }
        return warmthOf (*plugin);
    }

    juce::Point<int> at (const PluginWindow& window, kelu::panel::Box box) const
    {
        const auto& editor = *window.getEditor();
        return kelu::test::screenPoint (editor.getScreenBounds(), box);
    }

    XInput input;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    kelu::UiSettingsInMemory referenceSettings;
    KeluAudioProcessor reference { referenceSettings }; // what the same choices give in process
};

TEST_F (Vst3UserSession, MenusDialogSlotsUndoAndStateAsAUserDrivesThem)
{
    namespace panel = kelu::panel;
    const auto userFolder = KeluAudioProcessor::userPresetFolder(); // in the test's own home
    ASSERT_FALSE (userFolder.exists());
    auto window = open (*plugin);
    ASSERT_NE (window->getEditor(), nullptr);
    const int shown = input.topLevelWindows();

    // The preset menu: Drums is the fourth category under FACTORY; its second preset.
    const int chosen = factoryPreset ("Drums", 1);
    ASSERT_GE (chosen, 0);
    reference.applyPreset (chosen);
    clickToOpen (*window, panel::preset.bounds);
    chooseWithKeys ({ { "Down", 4 }, { "Right", 1 }, { "Down", 1 }, { "Return", 1 } }, shown);
    ASSERT_TRUE (eventually ([&] { return sameSound (valuesOf (*plugin), valuesOf (reference)); }))
        << "not " << KeluAudioProcessor::presetNames()[chosen] << ": " << sameSound (valuesOf (*plugin), valuesOf (reference)).message();

    // Warmth: a drag on the knob, towards the side with more room.
    const int lift = warmthOf (*plugin) < 0.5f ? 90 : -90;
    const float warmth = dragWarmth (*window, lift);
    const auto modified = valuesOf (*plugin);

    // Save As...: the dialog's name field takes the focus with "<preset> (mine)" selected; the
    // user adds " 2" after it and presses Return.
    openSaveDialog (*window);
    const auto name = KeluAudioProcessor::presetNames()[chosen] + " (mine) 2";
    const auto file = userFolder.getChildFile (name + ".kelupreset");
    input.key ("End");
    input.key ("space");
    input.key ("2");
    input.key ("Return");
    ASSERT_TRUE (eventually ([&] { return file.existsAsFile() && input.topLevelWindows() == shown; }))
        << "no " << file.getFileName() << " among: " << [&] {
               juce::StringArray names;
               for (const auto& f : userFolder.findChildFiles (juce::File::findFiles, false))
                   names.add (f.getFileName());
               return names.joinIntoString (", ");
           }();
    EXPECT_EQ (KeluAudioProcessor::userPresetFiles().size(), 1);
    ASSERT_TRUE (reference.loadUserPreset (file));
    EXPECT_TRUE (sameSound (valuesOf (reference), modified)) << "the file holds the sound as it was";
    EXPECT_TRUE (sameSound (valuesOf (*plugin), modified)) << "saving changed the sound";

    // B gets its own Warmth; A brings the saved sound back.
    input.click (at (*window, panel::slotB.bounds));
    XInput::settle (100);
    const float warmthB = dragWarmth (*window, -lift);
    EXPECT_GT (std::abs (warmthB - warmth), 0.1f);
    clickAndWait (*window, panel::slotA.bounds, [&] { return bool (sameSound (valuesOf (*plugin), modified)); });

    // A drag undone: one step back to the sound before it.
    dragWarmth (*window, -lift / 2);
    clickAndWait (*window, panel::undo.bounds, [&] { return bool (sameSound (valuesOf (*plugin), modified)); });

    // Closed and opened again: nothing moves.
    window.reset();
    window = open (*plugin);
    EXPECT_TRUE (sameSound (valuesOf (*plugin), modified));

    // The host saves the session and opens it in a second instance: the same sound, the user
    // preset's name in the state, and B's sound one click away in the second editor.
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    EXPECT_NE (componentState (state).find (name.toStdString()), std::string::npos) << "the user preset's name is saved with the session";
    window.reset();
    auto second = load();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());
    kelu::hosting::pumpMessages (100);
    EXPECT_TRUE (sameSound (valuesOf (*second), modified));
    auto secondWindow = open (*second);
    clickAndWait (*secondWindow, panel::slotB.bounds, [&] { return std::abs (warmthOf (*second) - warmthB) < 1.0e-5f; });
    EXPECT_EQ (KeluAudioProcessor::userPresetFiles().size(), 1) << "nothing else written";
}

// Typing into a card's value box: the box takes the keys (digits, Return, Escape), and once the
// user has left it the keyboard is where it was before, with the host.
TEST_F (Vst3UserSession, ValueBoxesTakeTypedValuesAndGiveTheKeyboardBack)
{
    namespace panel = kelu::panel;
    const auto cards = kelu::cardsForGroup (kelu::group::drive);
    ASSERT_FALSE (cards.empty());
    ASSERT_FALSE (kelu::isChoiceCard (cards[0]));
    const int id = cards[0];
    auto* parameter = plugin->getParameters()[id];
    auto* range = dynamic_cast<juce::RangedAudioParameter*> (reference.getParameters()[id]);
    ASSERT_NE (range, nullptr);
    const auto normalised = [&] (float v) { return range->convertTo0to1 (v); };
    const auto real = [&] { return range->convertFrom0to1 (parameter->getValue()); };

    auto window = open (*plugin);
    input.click (at (*window, panel::advancedTab.bounds));
    input.click (at (*window, panel::groupButton (kelu::group::drive)));
    XInput::settle (200);
    const auto hostWindow = (unsigned long) (juce::pointer_sized_uint) window->getPeer()->getNativeHandle();
    const auto pluginWindow = input.windowAt (at (*window, panel::warmth.bounds));
    const auto box = at (*window, kelu::test::valueBox (kelu::group::drive, 0));

    struct Entry
    {
        std::vector<const char*> keys;
        float expected; // the parameter's value after them, in its own units
    };
    const float before = real();
    for (const auto& entry : { Entry { { "5", "0", "Return" }, 50.0f }, Entry { { "9", "9", "Escape" }, 50.0f },
                               Entry { { "BackSpace", "7", "KP_Enter" }, 7.0f } })
    {
        SCOPED_TRACE (juce::StringArray (entry.keys.data(), (int) entry.keys.size()).joinIntoString (" ").toStdString());
        input.tap (box);
        XInput::settle (100);
        for (auto* key : entry.keys)
            input.key (key);
        EXPECT_TRUE (eventually ([&] { return std::abs (parameter->getValue() - normalised (entry.expected)) < 1.0e-4f; }))
            << "took " << real() << " (before: " << before << ")";
        EXPECT_TRUE (eventually ([&] { return ! input.isInside (input.focusedWindow(), pluginWindow); }))
            << "the plug-in kept the keyboard";
        EXPECT_TRUE (input.isInside (input.focusedWindow(), hostWindow)) << "the host's window has not got the keyboard back";
    }
}

// The corner at the window's lower right: a drag resizes the plug-in's window, and the host's
// around it, in the layout's proportions and with the content whole; the window opens again at
// the size it was left at once that has stood still, and a drag back shrinks it again.
TEST_F (Vst3UserSession, TheCornerResizesTheWindowInItsProportions)
{
    auto window = open (*plugin);
    ASSERT_NE (window->getEditor(), nullptr);
    const auto opened = window->getEditor()->getBounds();
    const auto dragCorner = [&] (juce::Point<int> offset) {
        SCOPED_TRACE (offset.toString().toStdString());
        auto& editor = *window->getEditor();
        const auto before = editor.getBounds();
        const auto corner = editor.getScreenBounds().getBottomRight() - juce::Point<int> (5, 5);
        input.drag (corner, corner + offset);
        EXPECT_TRUE (eventually ([&] { return std::abs (editor.getWidth() - before.getWidth() - offset.x) < 40; }))
            << "the corner's drag gave " << editor.getBounds().toString();
        XInput::settle (200); // the drag's last events
        const auto after = editor.getBounds();
        EXPECT_NEAR ((double) after.getWidth() / after.getHeight(), KeluAudioProcessorEditor::aspectRatio, 0.003) << after.toString();
        EXPECT_EQ (window->getLocalBounds(), after) << "the host's window follows";
        const auto centre = at (*window, { 0, 0, KeluAudioProcessorEditor::layoutWidth, KeluAudioProcessorEditor::layoutHeight });
        EXPECT_EQ (input.screenBounds (input.windowAt (centre)).withZeroOrigin(), after.withZeroOrigin()) << "the plug-in's own window";
        XInput::settle (700); // a size is stored once it has stood still for half a second
        return after;
    };

    const auto grown = dragCorner ({ 104, 76 });
    window.reset();
    window = open (*plugin);
    EXPECT_EQ (window->getEditor()->getBounds(), grown);
    dragCorner ({ -104, -76 });
    EXPECT_LE (std::abs (window->getEditor()->getWidth() - opened.getWidth()), 2);
}

// The host closes the plug-in's window while its preset menu, a card's list, the save dialog or
// the interface menu is open: the window goes at once, nothing is chosen or written, and the plug-in opens again.
TEST_F (Vst3UserSession, ClosingWithAMenuOrTheDialogOpen)
{
    namespace panel = kelu::panel;
    const auto before = valuesOf (*plugin);
    const int presets = KeluAudioProcessor::userPresetFiles().size();
    const int none = input.topLevelWindows();
    for (int step = 0; step < 4 && ! HasFatalFailure(); ++step)
    {
        SCOPED_TRACE ("step " + std::to_string (step));
        auto window = open (*plugin);
        if (step == 0)
            clickToOpen (*window, panel::preset.bounds);
        else if (step == 1)
        {
            // The first popup-list card of the first group that has one, on the advanced page.
            const auto [group, k] = firstChoiceCard();
            ASSERT_GE (group, 0);
            input.click (at (*window, panel::advancedTab.bounds));
            input.click (at (*window, panel::groupButton (group)));
            const auto card = panel::cardBounds (k, panel::cardRows ((int) kelu::cardsForGroup (group).size()));
            const auto list = panel::cardControlBounds (card.w).translated (card.x, card.y);
            clickToOpen (*window, { list.getX(), list.getY(), list.getWidth(), list.getHeight() });
        }
        else if (step == 2)
            openSaveDialog (*window);
        else
            clickToOpen (*window, panel::interfaceSettings.bounds);
        window.reset();
        EXPECT_TRUE (eventually ([&] { return input.topLevelWindows() == none; })) << "a window stayed";
        XInput::settle (300); // what the closing left queued
    }
    EXPECT_TRUE (sameSound (valuesOf (*plugin), before));
    EXPECT_EQ (KeluAudioProcessor::userPresetFiles().size(), presets) << "nothing written";
}

} // namespace
