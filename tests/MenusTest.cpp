// The preset arrows and menu, the save dialog's answer and the interface menu: each menu read
// back as built, and its handler driven with each item.
#include <gtest/gtest.h>

#include "Content.h"
#include "InterfaceMenu.h"
#include "PluginProcessor.h"
#include "hosting/Vst3Host.h"
#include "support/EditorHost.h"

namespace
{

using Content = KeluAudioProcessorEditor::Content;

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

const Item* find (const std::vector<Item>& items, int id)
{
    for (const auto& item : items)
        if (item.id == id && item.id != 0)
            return &item;
    return nullptr;
}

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
        KeluAudioProcessor::userPresetFolder().deleteRecursively();
        processor.setUiSettings ({ 1.0f, 1.0f, true }, false);
        editor = std::make_unique<KeluAudioProcessorEditor> (processor, [] { return 0.0; });
        editor->stopTimer();
    }
    void TearDown() override
    {
        editor.reset();
        KeluAudioProcessor::userPresetFolder().deleteRecursively();
    }

    Content& content() { return editor->getContent(); }
    std::vector<Item> presetItems() { return itemsOf (content().presetMenu (KeluAudioProcessor::userPresetFiles())); }
    void set (const char* id, float value)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    kelu::UiSettingsInMemory settingsFile;
    KeluAudioProcessor processor { settingsFile };
    std::unique_ptr<KeluAudioProcessorEditor> editor;
};

TEST_F (Menus, ArrowsWrapWithinTheCurrentKind)
{
    const int last = KeluAudioProcessor::presetNames().size() - 1;
    processor.applyPreset (0);
    content().selectPreset (-1);
    EXPECT_EQ (processor.getCurrentProgram(), last);
    content().selectPreset (+1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getUndoDescription().isNotEmpty(), true);

    for (const auto* name : { "Alpha", "Beta", "Gamma" })
        ASSERT_TRUE (processor.saveUserPreset (name));
    ASSERT_TRUE (processor.loadUserPreset (KeluAudioProcessor::userPresetFolder().getChildFile ("Gamma.kelupreset")));
    content().selectPreset (+1);
    EXPECT_EQ (processor.getUserPresetName(), "Alpha");
    content().selectPreset (-1);
    EXPECT_EQ (processor.getUserPresetName(), "Gamma");

    // A file renamed outside the plug-in matches no name: the arrows step from the first file.
    KeluAudioProcessor::userPresetFolder().getChildFile ("Gamma.kelupreset").moveFileTo (KeluAudioProcessor::userPresetFolder().getChildFile ("Zeta.kelupreset"));
    content().selectPreset (+1);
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
        const auto* item = find (items, i + 1);
        ASSERT_NE (item, nullptr) << names[i];
        EXPECT_EQ (item->text, names[i]);
        EXPECT_EQ (item->parent, KeluAudioProcessor::presetCategory (i));
        EXPECT_EQ (item->ticked, i == 7);
    }
    // The categories in their fixed order, each submenu ticked when it holds the current preset.
    const juce::StringArray order { "Colour", "Synth", "Bass", "Drums", "Vocal", "Mixing", "Mastering", "Dynamics", "Motion", "Utility" };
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
    EXPECT_EQ (content().defaultPresetName(), names[7] + " (mine)");

    ASSERT_TRUE (processor.saveUserPreset ("Mine"));
    items = presetItems();
    EXPECT_EQ (findText (items, "No user presets yet"), nullptr);
    ASSERT_NE (find (items, 1000), nullptr);
    EXPECT_TRUE (find (items, 1000)->ticked && find (items, 1000)->parent == "My Presets");
    EXPECT_FALSE (find (items, 2001)->enabled) << "not modified: nothing to save";
    EXPECT_EQ (find (items, 2001)->text, "Save \"Mine\"");
    EXPECT_EQ (find (items, 2003)->text, "Delete \"Mine\"");
    EXPECT_EQ (content().defaultPresetName(), "Mine");
    set ("warmth", 90.0f);
    EXPECT_TRUE (find (presetItems(), 2001)->enabled);
}

TEST_F (Menus, PresetMenuResults)
{
    ASSERT_TRUE (processor.saveUserPreset ("Mine"));
    const auto files = KeluAudioProcessor::userPresetFiles();
    const auto folder = KeluAudioProcessor::userPresetFolder();

    content().handlePresetMenuResult (5, files); // a factory preset
    EXPECT_EQ (processor.getCurrentProgram(), 4);
    EXPECT_FALSE (processor.isUserPresetActive());
    content().handlePresetMenuResult (1000, files);
    EXPECT_EQ (processor.getUserPresetName(), "Mine");

    const auto before = processor.captureSound().toXmlString();
    for (const int nothing : { 0, -1, 999, 1001, 5000 })
    {
        content().handlePresetMenuResult (nothing, files);
        EXPECT_EQ (processor.captureSound().toXmlString(), before) << nothing;
    }

    set ("warmth", 12.0f);
    content().handlePresetMenuResult (2001, files); // saved again under its own name
    EXPECT_NEAR ((float) juce::parseXML (folder.getChildFile ("Mine.kelupreset"))->getDoubleAttribute ("warmth"), 12.0f, 0.01f);
    content().handlePresetMenuResult (2003, files);
    EXPECT_FALSE (folder.getChildFile ("Mine.kelupreset").exists());
}

TEST_F (Menus, SaveDialogAnswers)
{
    const auto folder = KeluAudioProcessor::userPresetFolder();
    content().handleSaveDialogResult (0, "Cancelled");
    content().handleSaveDialogResult (1, "   ");
    EXPECT_TRUE (KeluAudioProcessor::userPresetFiles().isEmpty()) << "nothing written";

    content().handleSaveDialogResult (1, "  Night Drive  ");
    EXPECT_TRUE (folder.getChildFile ("Night Drive.kelupreset").existsAsFile());
    EXPECT_EQ (content().presetButton.getButtonText(), "Night Drive");

    content().handleSaveDialogResult (1, "../../outside");
    EXPECT_FALSE (folder.getParentDirectory().getChildFile ("outside.kelupreset").exists());
    for (const auto& file : KeluAudioProcessor::userPresetFiles())
        EXPECT_EQ (file.getParentDirectory(), folder);
}

// The name field takes the focus with the default name selected, once: the window must be on
// screen before it can, so the refresh ticks try again; after that the user's focus stays.
TEST_F (Menus, SaveDialogNameFieldTakesTheFocusOnce)
{
    auto host = kelu::test::makeHostWindow();
    host->addAndMakeVisible (*editor);
    kelu::hosting::pumpMessages (200);
    content().presetButton.grabKeyboardFocus(); // as the click that opened the menu
    content().askPresetName();
    auto* dialog = content().saveDialog.getComponent();
    ASSERT_NE (dialog, nullptr);
    auto* field = dialog->getTextEditor ("name");
    for (int tick = 0; tick < 24 && ! field->hasKeyboardFocus (false); ++tick)
    {
        kelu::hosting::pumpMessages (40);
        content().refresh();
    }
    ASSERT_TRUE (field->hasKeyboardFocus (false)) << "not within the editor's ticks of a second";
    EXPECT_EQ (field->getHighlightedRegion(), juce::Range<int> (0, content().defaultPresetName().length()));

    // The user moves to the Cancel button: the ticks leave the focus there.
    auto* cancel = dialog->getChildComponent (dialog->getNumChildComponents() - 1);
    ASSERT_TRUE (cancel != nullptr && cancel->getWantsKeyboardFocus());
    cancel->grabKeyboardFocus();
    kelu::hosting::pumpMessages (40);
    content().refresh();
    EXPECT_FALSE (field->hasKeyboardFocus (false));
}

TEST_F (Menus, InterfaceMenuTicksAndResults)
{
    juce::Array<kelu::UiSettings> applied;
    content().onUiSettingsChanged = [&] (const kelu::UiSettings& s) {
        applied.add (s);
        processor.setUiSettings (s, false);
    };
    processor.setUiSettings ({ 1.15f, 1.3f, false }, false);
    using namespace kelu::interfacemenu;
    const auto items = itemsOf (content().interfaceMenu());
    for (int i = 0; i < (int) sizes.size(); ++i)
        EXPECT_EQ (find (items, sizeItem (i))->ticked, i == 4) << i; // 115 %
    for (int i = 0; i < (int) textSizes.size(); ++i)
        EXPECT_EQ (find (items, textSizeItem (i))->ticked, i == 3) << i; // 130 %
    EXPECT_EQ (find (items, sizeItem (0))->text, "65 %");
    EXPECT_FALSE (find (items, reverseLinkItem)->ticked);
    EXPECT_FALSE (find (items, resetItem)->ticked);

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
        content().handleInterfaceMenuResult (c.id);
        const auto s = processor.getUiSettings();
        EXPECT_FLOAT_EQ (s.scale, c.expected.scale) << c.id;
        EXPECT_FLOAT_EQ (s.textScale, c.expected.textScale) << c.id;
        EXPECT_EQ (s.reverseLink, c.expected.reverseLink) << c.id;
    }
    const int calls = applied.size();
    content().handleInterfaceMenuResult (0);
    EXPECT_EQ (applied.size(), calls) << "a dismissed menu changes nothing";
}

// The editor closed while the save dialog is open: no crash, and nothing is written.
TEST_F (Menus, ClosingWithTheDialogOpenWritesNothing)
{
    auto host = kelu::test::makeHostWindow();
    host->addAndMakeVisible (*editor);
    content().askPresetName();
    ASSERT_NE (content().saveDialog.getComponent(), nullptr);
    EXPECT_EQ (content().saveDialog->getTextEditorContents ("name"), content().defaultPresetName());
    content().showPresets();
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

    content().handlePresetMenuResult (10, KeluAudioProcessor::userPresetFiles()); // "preset 9" from the menu
    EXPECT_EQ (content().presetButton.getButtonText(), names[9]);

    processor.beginUndoStep();
    content().warmthSlider.setValue (77.0, juce::sendNotificationSync); // as a drag ends
    processor.endUndoStep();
    EXPECT_EQ (raw (processor, "warmth"), 77.0f);
    content().refresh(); // as the editor's next tick does
    EXPECT_EQ (content().presetButton.getButtonText(), names[9] + " *");

    EXPECT_EQ (content().defaultPresetName(), names[9] + " (mine)");
    content().handleSaveDialogResult (1, content().defaultPresetName());
    const auto saved = KeluAudioProcessor::userPresetFolder().getChildFile (names[9] + " (mine).kelupreset");
    ASSERT_TRUE (saved.existsAsFile());
    EXPECT_EQ (content().presetButton.getButtonText(), names[9] + " (mine)");

    content().slotBButton.triggerClick();
    kelu::hosting::pumpMessages (50);
    EXPECT_EQ (processor.getActiveSlot(), 1);
    content().warmthSlider.setValue (20.0, juce::sendNotificationSync);
    content().slotAButton.triggerClick();
    kelu::hosting::pumpMessages (50);
    EXPECT_EQ (processor.getActiveSlot(), 0);
    EXPECT_EQ (raw (processor, "warmth"), 77.0f) << "A kept its sound";

    processor.beginUndoStep();
    content().outputSlider.setValue (-6.0, juce::sendNotificationSync);
    processor.endUndoStep();
    content().refresh();
    content().undoButton.triggerClick();
    kelu::hosting::pumpMessages (50);
    EXPECT_EQ (raw (processor, "output"), 0.0f);

    // Closed and opened again: the same sound, name and slot.
    editor.reset();
    editor = std::make_unique<KeluAudioProcessorEditor> (processor, [] { return 0.0; });
    host->addAndMakeVisible (*editor);
    content().refresh();
    EXPECT_EQ (content().presetButton.getButtonText(), names[9] + " (mine)");
    EXPECT_EQ (content().warmthSlider.getValue(), 77.0);
    EXPECT_TRUE (content().slotAButton.getToggleState());

    // The host saves the session and opens it in a second instance.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    KeluAudioProcessor second;
    second.setStateInformation (state.getData(), (int) state.getSize());
    for (const auto* id : { "warmth", "output", "character", "drive" })
        EXPECT_EQ (raw (second, id), raw (processor, id)) << id;
    EXPECT_EQ (second.currentPresetName(), names[9] + " (mine)");
    EXPECT_TRUE (second.isUserPresetActive());
    EXPECT_TRUE (second.getSlot (1).isValid()) << "both compare slots come back";
    EXPECT_NEAR (second.getSlot (1).getProperty ("warmth", 0.0), 20.0, 0.01);
}

} // namespace
