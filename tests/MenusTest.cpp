// The preset arrows and menu, the save dialog's answer and the interface menu: each menu read
// back as built, and its handler driven with each item.
#include <gtest/gtest.h>

#include "Content.h"
#include "InterfaceMenu.h"
#include "PluginProcessor.h"
#include "hosting/Vst3Host.h"
#include "support/Controls.h"
#include "support/EditorHost.h"

namespace
{

using Content = KeluAudioProcessorEditor::Content;

// Checks the header's menus without opening them for a user: each popup menu is flattened into a
// plain list of Item values, looked up by id or text, and the matching handler is then called
// directly with the chosen id. The fixture gives each test a processor with settings kept in
// memory and an editor whose timer is stopped, so a test calls refresh itself where it needs a
// tick. User presets are real files in one shared folder that is wiped around each test, so two
// runs at once would delete each other's files. Tests that need focus, clicks or open dialogs put
// the editor in a host window and pump messages.
struct Item
{
    juce::String text, parent;
    int id;
    bool enabled, ticked, header;
};

// Every item of a menu, submenus' items after their own, with the submenu they are in.
std::vector<Item> itemsOf (const juce::PopupMenu& menu, const juce::String& parent = {})
{
    std::vector<Item> items;
    // The iterator stays on one level by default, so the recursion below is what reaches submenu
    // items and gives them their parent's text.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            continue;
        items.push_back ({ item.text, parent, item.itemID, item.isEnabled, item.isTicked, item.isSectionHeader });
        if (item.subMenu != nullptr)
            for (const auto& sub : itemsOf (*item.subMenu, item.text))
                items.push_back (sub);
    }
    return items;
}

// Id 0 never matches, because JUCE returns 0 for a dismissed menu and gives it to entries that
// cannot be chosen, such as headers. The result points into the given vector, so it is valid only
// while that vector lives unchanged.
const Item* find (const std::vector<Item>& items, int id)
{
    for (const auto& item : items)
        if (item.id == id && item.id != 0)
            return &item;
    return nullptr;
}

// Matches the exact text and returns the first hit, which may be a submenu's own entry as well as
// an item inside one. The pointer has the same lifetime rule as in find.
const Item* findText (const std::vector<Item>& items, const juce::String& text)
{
    for (const auto& item : items)
        if (item.text == text)
            return &item;
    return nullptr;
}

class Menus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Also cleared here, not only in TearDown, so that files left by an aborted run cannot
        // change the menus or the arrow order.
        KeluAudioProcessor::userPresetFolder().deleteRecursively();
        processor.setUiSettings ({ 1.0f, 1.0f, true }, false);
        editor = std::make_unique<KeluAudioProcessorEditor> (processor, [] { return 0.0; });
        // Without the timer nothing refreshes the labels behind a test's back, so a check sees
        // either what the handler itself updated or the result of an explicit refresh.
        editor->stopTimer();
    }
    void TearDown() override
    {
        // JUCE requires an editor to be gone before its processor is destroyed. The member order
        // below gives the same guarantee.
        editor.reset();
        KeluAudioProcessor::userPresetFolder().deleteRecursively();
    }

    Content& content() { return editor->getContent(); }
    kelu::HeaderBar& header() { return content().header(); }
    // Looks a control up by its component name below the content. The type defaults to a button,
    // so sliders have to be asked for explicitly.
    template <typename Control = juce::Button>
    Control& control (const char* name)
    {
        return kelu::test::named<Control> (content(), name);
    }
    // The folder is read again on each call, so the list includes presets saved since the last
    // one.
    std::vector<Item> presetItems() { return itemsOf (header().presetMenu (KeluAudioProcessor::userPresetFiles())); }
    // Takes the value in the parameter's own units; the host-facing setter expects 0 to 1, hence
    // the conversion.
    void set (const char* id, float value)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // Declared before the processor because the processor is constructed with it, and so also
    // destroyed after it.
    kelu::UiSettingsInMemory settingsFile;
    KeluAudioProcessor processor { settingsFile };
    std::unique_ptr<KeluAudioProcessorEditor> editor;
};

TEST_F (Menus, ArrowsWrapWithinTheCurrentKind)
{
    const int last = KeluAudioProcessor::presetNames().size() - 1;
    processor.applyPreset (0);
    header().selectPreset (-1);
    EXPECT_EQ (processor.getCurrentProgram(), last);
    header().selectPreset (+1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getUndoDescription().isNotEmpty(), true);

    for (const auto* name : { "Alpha", "Beta", "Gamma" })
        ASSERT_TRUE (processor.saveUserPreset (name));
    ASSERT_TRUE (processor.loadUserPreset (KeluAudioProcessor::userPresetFolder().getChildFile ("Gamma.kelupreset")));
    // Gamma is the last of the three files, so a step forward wraps to Alpha and does not cross
    // into the factory presets.
    header().selectPreset (+1);
    EXPECT_EQ (processor.getUserPresetName(), "Alpha");
    header().selectPreset (-1);
    EXPECT_EQ (processor.getUserPresetName(), "Gamma");

    // A file renamed outside the plug-in matches no name: the arrows step from the first file.
    KeluAudioProcessor::userPresetFolder().getChildFile ("Gamma.kelupreset").moveFileTo (KeluAudioProcessor::userPresetFolder().getChildFile ("Zeta.kelupreset"));
    // The folder now holds Alpha, Beta and Zeta. Counting from index 0, a step of +1 lands on
    // Beta; using a failed search's -1 as the index would have given Alpha.
    header().selectPreset (+1);
    EXPECT_EQ (processor.getUserPresetName(), "Beta");
}

TEST_F (Menus, PresetMenuListsFactoryByCategoryThenUser)
{
    processor.applyPreset (7);
    auto items = presetItems();
    EXPECT_TRUE (items.front().header && items.front().text == "FACTORY");
    const auto names = KeluAudioProcessor::presetNames();
    for (int i = 0; i < names.size(); ++i)
    {
        // Factory ids are the preset index plus one, which keeps 0 free for a dismissed menu:
        // preset 7 is item 8.
        const auto* item = find (items, i + 1);
        ASSERT_NE (item, nullptr) << names[i];
        EXPECT_EQ (item->text, names[i]);
        EXPECT_EQ (item->parent, KeluAudioProcessor::presetCategory (i));
        EXPECT_EQ (item->ticked, i == 7);
    }
    // The categories in their fixed order, each submenu ticked when it holds the current preset.
    const juce::StringArray order { "Colour", "Synth", "Bass", "Drums", "Vocal", "Mixing", "Mastering", "Dynamics", "Motion", "Utility" };
    // Starting at -1 lets the category at index 0 pass. The comparison is strict, so a category
    // listed twice fails just like one out of order.
    int lastPosition = -1;
    for (size_t k = 0; k < items.size(); ++k)
        if (items[k].parent.isEmpty() && order.contains (items[k].text))
        {
            EXPECT_GT (order.indexOf (items[k].text), lastPosition) << items[k].text;
            lastPosition = order.indexOf (items[k].text);
            EXPECT_EQ (items[k].ticked, items[k].text == KeluAudioProcessor::presetCategory (7));
        }

    const auto* none = findText (items, "No user presets yet");
    ASSERT_NE (none, nullptr);
    EXPECT_FALSE (none->enabled);
    EXPECT_EQ (find (items, 2001), nullptr) << "no Save item for a factory preset";
    EXPECT_EQ (find (items, 2003), nullptr);
    EXPECT_EQ (find (items, 2002)->text, "Save As...");
    EXPECT_EQ (find (items, 2004)->text, "Show Preset Folder");
    EXPECT_EQ (header().defaultPresetName(), names[7] + " (mine)");

    ASSERT_TRUE (processor.saveUserPreset ("Mine"));
    // Rebuilding the list invalidates the pointers found earlier, so each item is looked up afresh
    // from here on.
    items = presetItems();
    EXPECT_EQ (findText (items, "No user presets yet"), nullptr);
    // User presets are numbered from 1000 in file order, so the only file is item 1000.
    ASSERT_NE (find (items, 1000), nullptr);
    EXPECT_TRUE (find (items, 1000)->ticked && find (items, 1000)->parent == "My Presets");
    EXPECT_FALSE (find (items, 2001)->enabled) << "not modified: nothing to save";
    EXPECT_EQ (find (items, 2001)->text, "Save \"Mine\"");
    EXPECT_EQ (find (items, 2003)->text, "Delete \"Mine\"");
    EXPECT_EQ (header().defaultPresetName(), "Mine");
    // Changing a parameter makes the sound differ from the saved file, which is what enables the
    // Save item.
    set ("warmth", 90.0f);
    EXPECT_TRUE (find (presetItems(), 2001)->enabled);
}

TEST_F (Menus, PresetMenuResults)
{
    ASSERT_TRUE (processor.saveUserPreset ("Mine"));
    // The handler gets the same list the ids refer to: 1000 means the first entry of files, here
    // Mine.
    const auto files = KeluAudioProcessor::userPresetFiles();
    const auto folder = KeluAudioProcessor::userPresetFolder();

    header().handlePresetMenuResult (5, files); // a factory preset
    EXPECT_EQ (processor.getCurrentProgram(), 4);
    EXPECT_FALSE (processor.isUserPresetActive());
    header().handlePresetMenuResult (1000, files);
    EXPECT_EQ (processor.getUserPresetName(), "Mine");

    const auto before = processor.captureSound().toXmlString();
    // The dismissed result, a negative id, the id just below the user presets, the id just past
    // the single file, and one beyond the commands. The whole sound is compared as XML, so a
    // change to any captured value would show.
    for (const int nothing : { 0, -1, 999, 1001, 5000 })
    {
        header().handlePresetMenuResult (nothing, files);
        EXPECT_EQ (processor.captureSound().toXmlString(), before) << nothing;
    }

    set ("warmth", 12.0f);
    header().handlePresetMenuResult (2001, files); // saved again under its own name
    // Read back from disk, where the parameter is an attribute in its own units, to prove that the
    // file was rewritten and not just the state in memory.
    EXPECT_NEAR ((float) juce::parseXML (folder.getChildFile ("Mine.kelupreset"))->getDoubleAttribute ("warmth"), 12.0f, 0.01f);
    header().handlePresetMenuResult (2003, files);
    EXPECT_FALSE (folder.getChildFile ("Mine.kelupreset").exists());
}

TEST_F (Menus, SaveDialogAnswers)
{
    const auto folder = KeluAudioProcessor::userPresetFolder();
    // Result 0 means cancelled and must win even though a usable name comes with it; result 1 with
    // only blanks has no name left after trimming.
    header().handleSaveDialogResult (0, "Cancelled");
    header().handleSaveDialogResult (1, "   ");
    EXPECT_TRUE (KeluAudioProcessor::userPresetFiles().isEmpty()) << "nothing written";

    header().handleSaveDialogResult (1, "  Night Drive  ");
    EXPECT_TRUE (folder.getChildFile ("Night Drive.kelupreset").existsAsFile());
    // No refresh or message pump comes before this check, so the label must be up to date when the
    // handler returns.
    EXPECT_EQ (control (kelu::panel::preset.name).getButtonText(), "Night Drive");

    header().handleSaveDialogResult (1, "../../outside");
    EXPECT_FALSE (folder.getParentDirectory().getChildFile ("outside.kelupreset").exists());
    for (const auto& file : KeluAudioProcessor::userPresetFiles())
        EXPECT_EQ (file.getParentDirectory(), folder);
}

// The name field takes the focus with the default name selected, once: the window must be on
// screen before it can, so the dialog's owner tries again for a second while the message loop
// runs (no editor tick is needed); after that the user's focus stays.
TEST_F (Menus, SaveDialogNameFieldTakesTheFocusOnce)
{
    auto host = kelu::test::makeHostWindow();
    host->addAndMakeVisible (*editor);
    kelu::hosting::pumpMessages (200);
    control (kelu::panel::preset.name).grabKeyboardFocus(); // as the click that opened the menu
    header().askPresetName();
    auto* dialog = header().saveDialog();
    ASSERT_NE (dialog, nullptr);
    auto* field = dialog->getTextEditor ("name");
    // At most 24 waits of 40 ms, 960 ms in all, ending as soon as the field itself has the focus.
    for (int tick = 0; tick < 24 && ! field->hasKeyboardFocus (false); ++tick)
        kelu::hosting::pumpMessages (40);
    ASSERT_TRUE (field->hasKeyboardFocus (false)) << "not within a second";
    EXPECT_EQ (field->getHighlightedRegion(), juce::Range<int> (0, header().defaultPresetName().length()));

    // The user moves to the Cancel button: the ticks leave the focus there.
    auto* cancel = dialog->getChildComponent (dialog->getNumChildComponents() - 1);
    ASSERT_TRUE (cancel != nullptr && cancel->getWantsKeyboardFocus());
    cancel->grabKeyboardFocus();
    // Leaves time for a late retry by the dialog's owner, then refreshes by hand as an editor tick
    // would; neither may pull the focus back.
    kelu::hosting::pumpMessages (200);
    content().refresh();
    EXPECT_FALSE (field->hasKeyboardFocus (false));
}

TEST_F (Menus, InterfaceMenuTicksAndResults)
{
    processor.setUiSettings ({ 1.15f, 1.3f, false }, false);
    using namespace kelu::interfacemenu;
    const auto items = itemsOf (header().interfaceMenu());
    for (int i = 0; i < (int) sizes.size(); ++i)
        EXPECT_EQ (find (items, sizeItem (i))->ticked, i == 4) << i; // 115 %
    for (int i = 0; i < (int) textSizes.size(); ++i)
        EXPECT_EQ (find (items, textSizeItem (i))->ticked, i == 3) << i; // 130 %
    EXPECT_EQ (find (items, sizeItem (0))->text, "65 %");
    EXPECT_FALSE (find (items, reverseLinkItem)->ticked);
    EXPECT_FALSE (find (items, resetItem)->ticked);

    // The cases run in order on one processor, so each row keeps what earlier rows set: the first
    // text size still expects scale 1.5 from the row before. Reset restores both sizes but leaves
    // the reverse link on.
    const struct
    {
        int id;
        kelu::UiSettings expected;
    } cases[] = {
        { sizeItem (0), { 0.65f, 1.3f, false } },
        { sizeItem (6), { 1.5f, 1.3f, false } },
        { textSizeItem (0), { 1.5f, 0.9f, false } },
        { reverseLinkItem, { 1.5f, 0.9f, true } },
        { resetItem, { 0.85f, 1.0f, true } },
    };
    for (const auto& c : cases)
    {
        header().handleInterfaceMenuResult (c.id);
        const auto s = processor.getUiSettings();
        EXPECT_FLOAT_EQ (s.scale, c.expected.scale) << c.id;
        EXPECT_FLOAT_EQ (s.textScale, c.expected.textScale) << c.id;
        EXPECT_EQ (s.reverseLink, c.expected.reverseLink) << c.id;
    }
    EXPECT_EQ (editor->getWidth(), 884) << "the editor applied the last choice"; // 85 % of 1040
    // Moves away from the reset value first, so the dismissal is checked against a choice just
    // made: 65 % of 1040 is 676.
    header().handleInterfaceMenuResult (sizeItem (0));
    header().handleInterfaceMenuResult (0); // dismissed: changes nothing
    EXPECT_FLOAT_EQ (processor.getUiSettings().scale, 0.65f);
    EXPECT_EQ (editor->getWidth(), 676);
}

// The editor closed while the save dialog is open: no crash, and nothing is written.
TEST_F (Menus, ClosingWithTheDialogOpenWritesNothing)
{
    auto host = kelu::test::makeHostWindow();
    host->addAndMakeVisible (*editor);
    header().askPresetName();
    ASSERT_NE (header().saveDialog(), nullptr);
    EXPECT_EQ (header().saveDialog()->getTextEditorContents ("name"), header().defaultPresetName());
    // Opens the preset menu on top of the dialog, so two answers are pending when the editor goes.
    header().showPresets();
    // The editor is destroyed before its window and before the pump, so the callbacks run when the
    // header no longer exists.
    editor.reset();
    host.reset();
    kelu::hosting::pumpMessages (300); // the dismissed dialog's and menu's answers arrive
    EXPECT_TRUE (KeluAudioProcessor::userPresetFiles().isEmpty());
}

} // namespace

namespace
{

// A user's session end to end, through the editor's own controls and menus: a factory preset
// from the menu, Warmth turned, the sound saved as a user preset through the dialog, B and
// back to A, undo, the editor closed and opened again, and the host's saved state restored in
// a second instance.
TEST_F (Menus, AUsersSessionEndToEnd)
{
    auto host = kelu::test::makeHostWindow();
    host->addAndMakeVisible (*editor);
    const auto raw = [this] (KeluAudioProcessor& p, const char* id) { return p.apvts.getRawParameterValue (id)->load(); };
    const auto names = KeluAudioProcessor::presetNames();

    header().handlePresetMenuResult (10, KeluAudioProcessor::userPresetFiles()); // "preset 9" from the menu
    EXPECT_EQ (control (kelu::panel::preset.name).getButtonText(), names[9]);

    // The begin and end calls group the slider change into one undo step. The synchronous
    // notification updates the parameter before setValue returns, so it can be read straight away.
    processor.beginUndoStep();
    control<juce::Slider> (kelu::panel::warmth.name).setValue (77.0, juce::sendNotificationSync); // as a drag ends
    processor.endUndoStep();
    EXPECT_EQ (raw (processor, "warmth"), 77.0f);
    content().refresh(); // as the editor's next tick does
    EXPECT_EQ (control (kelu::panel::preset.name).getButtonText(), names[9] + " *");

    EXPECT_EQ (header().defaultPresetName(), names[9] + " (mine)");
    header().handleSaveDialogResult (1, header().defaultPresetName());
    const auto saved = KeluAudioProcessor::userPresetFolder().getChildFile (names[9] + " (mine).kelupreset");
    ASSERT_TRUE (saved.existsAsFile());
    EXPECT_EQ (control (kelu::panel::preset.name).getButtonText(), names[9] + " (mine)");

    control (kelu::panel::slotB.name).triggerClick();
    // triggerClick only posts a message, so the slot changes once the message loop has run.
    kelu::hosting::pumpMessages (50);
    EXPECT_EQ (processor.getActiveSlot(), 1);
    // Goes into slot B only: A must still read 77 after switching back, and the second instance
    // must find this 20 in B at the end.
    control<juce::Slider> (kelu::panel::warmth.name).setValue (20.0, juce::sendNotificationSync);
    control (kelu::panel::slotA.name).triggerClick();
    kelu::hosting::pumpMessages (50);
    EXPECT_EQ (processor.getActiveSlot(), 0);
    EXPECT_EQ (raw (processor, "warmth"), 77.0f) << "A kept its sound";

    processor.beginUndoStep();
    control<juce::Slider> (kelu::panel::output.name).setValue (-6.0, juce::sendNotificationSync);
    processor.endUndoStep();
    content().refresh();
    control (kelu::panel::undo.name).triggerClick();
    kelu::hosting::pumpMessages (50);
    EXPECT_EQ (raw (processor, "output"), 0.0f);

    // Closed and opened again: the same sound, name and slot.
    editor.reset();
    // Only the processor survives the reopening, so the name, value and slot shown must all come
    // from it.
    editor = std::make_unique<KeluAudioProcessorEditor> (processor, [] { return 0.0; });
    host->addAndMakeVisible (*editor);
    content().refresh();
    EXPECT_EQ (control (kelu::panel::preset.name).getButtonText(), names[9] + " (mine)");
    EXPECT_EQ (control<juce::Slider> (kelu::panel::warmth.name).getValue(), 77.0);
    EXPECT_TRUE (control (kelu::panel::slotA.name).getToggleState());

    // The host saves the session and opens it in a second instance.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    KeluAudioProcessor second;
    second.setStateInformation (state.getData(), (int) state.getSize());
    // Character and drive were not set by hand here, so they show that the rest of the preset's
    // sound travels in the state too.
    for (const auto* id : { "warmth", "output", "character", "drive" })
        EXPECT_EQ (raw (second, id), raw (processor, id)) << id;
    EXPECT_EQ (second.currentPresetName(), names[9] + " (mine)");
    EXPECT_TRUE (second.isUserPresetActive());
    EXPECT_TRUE (second.getSlot (1).isValid()) << "both compare slots come back";
    // B was not the active slot when the state was saved, so this value can only come from the
    // stored slot.
    EXPECT_NEAR (second.getSlot (1).getProperty ("warmth", 0.0), 20.0, 0.01);
}

} // namespace
