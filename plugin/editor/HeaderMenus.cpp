// The header's preset arrows and menu, the save dialog and the gear's interface menu. Menus and
// the dialog open asynchronously; their answers arrive later on the message thread and are
// ignored when the header has gone meanwhile.
#include "HeaderBar.h"

#include "Look.h"

#include "InterfaceMenu.h"
#include "PluginProcessor.h"

namespace kelu
{

namespace
{
    // The factory categories in menu order, then any other a preset names, in preset order.
    juce::StringArray categoryOrder()
    {
        juce::StringArray order { "Colour", "Synth", "Bass", "Drums", "Vocal", "Mixing", "Mastering", "Dynamics", "Motion", "Utility" };
        const int n = KeluAudioProcessor::presetNames().size();
        for (int i = 0; i < n; ++i)
            order.addIfNotAlreadyThere (KeluAudioProcessor::presetCategory (i)); // case-sensitive
        return order;
    }

    juce::String quoted (const juce::String& name) { return "\"" + name + "\""; }

    constexpr int userBase = 1000;
    constexpr int saveItem = 2001, saveAsItem = 2002, deleteItem = 2003, folderItem = 2004;
} // namespace

void HeaderBar::selectPreset (int delta)
{
    processor.beginUndoStep(); // the preset change is a step of its own
    const auto files = KeluAudioProcessor::userPresetFiles();
    if (processor.isUserPresetActive() && ! files.isEmpty())
    {
        // Within the user presets, from the file named as the current one (the last such), or
        // from the first when none is.
        const int n = files.size();
        int current = 0;
        for (int j = 0; j < n; ++j)
            if (files[j].getFileNameWithoutExtension() == processor.currentPresetName())
                current = j;
        processor.loadUserPreset (files[((delta + current) % n + n) % n]);
    }
    else if (const int n = KeluAudioProcessor::presetNames().size(); n > 0)
        processor.applyPreset (((delta + processor.getCurrentProgram()) % n + n) % n);
    changed (true);
}

juce::PopupMenu HeaderBar::presetMenu (const juce::Array<juce::File>& files) const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    const bool userActive = processor.isUserPresetActive();
    const auto current = processor.currentPresetName();
    const int program = processor.getCurrentProgram();
    const auto names = KeluAudioProcessor::presetNames();

    menu.addSectionHeader ("FACTORY");
    for (const auto& category : categoryOrder())
    {
        juce::PopupMenu sub;
        bool ticked = false;
        for (int i = 0; i < names.size(); ++i)
            if (KeluAudioProcessor::presetCategory (i) == category)
            {
                const bool tick = ! userActive && i == program;
                ticked = ticked || tick;
                sub.addItem (i + 1, names[i], true, tick);
            }
        if (sub.getNumItems() > 0)
            menu.addSubMenu (category, sub, true, nullptr, ticked);
    }

    menu.addSectionHeader ("USER");
    if (files.isEmpty())
        menu.addItem (-1, "No user presets yet", false, false);
    else
    {
        juce::PopupMenu mine;
        bool ticked = false;
        for (int j = 0; j < files.size(); ++j)
        {
            const auto name = files[j].getFileNameWithoutExtension();
            const bool tick = userActive && name == current;
            ticked = ticked || tick;
            mine.addItem (userBase + j, name, true, tick);
        }
        menu.addSubMenu ("My Presets", mine, true, nullptr, ticked);
    }
    menu.addSeparator();
    if (userActive)
        menu.addItem (saveItem, "Save " + quoted (current), processor.isPresetModified());
    menu.addItem (saveAsItem, "Save As...");
    if (userActive)
        menu.addItem (deleteItem, "Delete " + quoted (current));
    menu.addItem (folderItem, "Show Preset Folder");
    return menu;
}

void HeaderBar::handlePresetMenuResult (int result, const juce::Array<juce::File>& files)
{
    if (result <= 0) // dismissed, or the placeholder
        return;
    const int factory = KeluAudioProcessor::presetNames().size();
    if (result <= factory)
        processor.applyPreset (result - 1);
    else if (result >= userBase && result < userBase + files.size())
        processor.loadUserPreset (files[result - userBase]);
    else if (result == saveItem)
        processor.saveUserPreset (processor.currentPresetName());
    else if (result == saveAsItem)
        return askPresetName();
    else if (result == deleteItem)
        processor.deleteUserPreset (KeluAudioProcessor::userPresetFolder().getChildFile (processor.currentPresetName() + ".kelupreset"));
    else if (result == folderItem)
    {
        const auto folder = KeluAudioProcessor::userPresetFolder();
        folder.createDirectory();
        folder.startAsProcess();
    }
    changed (true);
}

void HeaderBar::showPresets()
{
    const auto files = KeluAudioProcessor::userPresetFiles(); // the items index into this copy
    juce::Component::SafePointer<HeaderBar> safe (this);
    presetMenu (files).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&presetButton).withMinimumWidth (230),
                                      [safe, files] (int result) {
                                          if (safe != nullptr)
                                              safe->handlePresetMenuResult (result, files);
                                      });
}

juce::String HeaderBar::defaultPresetName() const
{
    const auto name = processor.currentPresetName();
    return processor.isUserPresetActive() ? name : name + " (mine)";
}

void HeaderBar::askPresetName()
{
    auto* window = new juce::AlertWindow ("Save KELU preset", "Name your preset. It will appear under USER in every KELU instance.",
                                          juce::MessageBoxIconType::NoIcon, this);
    window->setLookAndFeel (&getLookAndFeel());
    window->setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xff17241e));
    window->setColour (juce::AlertWindow::textColourId, kelu::colours::paper);
    window->setColour (juce::AlertWindow::outlineColourId, kelu::colours::sage.withAlpha (0.3f));
    window->addTextEditor ("name", defaultPresetName(), "Name:", false); // in the look's field colours
    window->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    dialog = window;
    nameFieldDeadline = juce::Time::getMillisecondCounter() + 1000;
    juce::Component::SafePointer<HeaderBar> safe (this);
    window->enterModalState (true, juce::ModalCallbackFunction::create ([safe, window] (int result) {
                                 if (safe != nullptr)
                                     safe->handleSaveDialogResult (result, window->getTextEditorContents ("name"));
                             }),
                             true);
    focusNameField();
    if (nameFieldDeadline != 0)
        startTimer (40); // about a tick of the editor's
}

void HeaderBar::closeSaveDialog()
{
    if (auto* window = dialog.getComponent())
        window->exitModalState (0);
}

// The name field takes the keyboard focus, which selects its text, so a new name can be typed at
// once. A window just mapped cannot take the focus yet, and without a window manager nothing
// gives it later: a timer tries again for a second at most, and only while this
// process holds the focus, so a user who has gone to another window keeps it. Once the field
// has had the focus, or the dialog is closing, nothing more is tried, and the field no longer
// selects its whole text when its window gets the focus back.
void HeaderBar::focusNameField()
{
    auto* window = dialog.getComponent();
    if (window == nullptr || nameFieldDeadline == 0)
    {
        stopTimer();
        return;
    }
    auto* field = window->getTextEditor ("name");
    if (field != nullptr && ! field->hasKeyboardFocus (false) && window->isCurrentlyModal (false)
        && juce::Time::getMillisecondCounter() <= nameFieldDeadline && juce::Process::isForegroundProcess())
        field->grabKeyboardFocus();
    if (field == nullptr || field->hasKeyboardFocus (false) || ! window->isCurrentlyModal (false)
        || juce::Time::getMillisecondCounter() > nameFieldDeadline)
    {
        nameFieldDeadline = 0;
        stopTimer();
        // Selected once, when it opens: a window manager's later return of the focus keeps
        // what the user has typed and where the caret is.
        if (field != nullptr)
            field->setSelectAllWhenFocused (false);
    }
}

void HeaderBar::handleSaveDialogResult (int result, const juce::String& name)
{
    if (result != 1 || name.trim().isEmpty())
        return;                      // Cancel, Escape, closed, or a blank name
    processor.saveUserPreset (name); // as typed: the processor makes it a safe file name
    changed (true);
}

juce::PopupMenu HeaderBar::interfaceMenu() const
{
    const auto current = processor.getUiSettings();
    const auto percent = [] (float v) { return juce::String (juce::roundToInt (v * 100.0f)) + " %"; };
    juce::PopupMenu sizeMenu, textMenu, menu;
    using namespace kelu::interfacemenu;
    for (int i = 0; i < (int) sizes.size(); ++i)
        sizeMenu.addItem (sizeItem (i), percent (sizes[(size_t) i]), true, std::abs (current.scale - sizes[(size_t) i]) < 0.001f);
    for (int i = 0; i < (int) textSizes.size(); ++i)
        textMenu.addItem (textSizeItem (i), percent (textSizes[(size_t) i]), true,
                          std::abs (current.textScale - textSizes[(size_t) i]) < 0.001f);
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addSubMenu ("Interface size", sizeMenu);
    menu.addSubMenu ("Text size", textMenu);
    menu.addItem (reverseLinkItem, "Reverse-link text to interface size", true, current.reverseLink);
    menu.addSeparator();
    menu.addItem (resetItem, "Reset interface");
    return menu;
}

void HeaderBar::handleInterfaceMenuResult (int result)
{
    using namespace kelu::interfacemenu;
    auto s = processor.getUiSettings(); // read again: the settings may have changed meanwhile
    if (juce::isPositiveAndBelow (result - firstSizeItem, (int) sizes.size()))
        s.scale = sizes[(size_t) (result - firstSizeItem)];
    else if (juce::isPositiveAndBelow (result - firstTextSizeItem, (int) textSizes.size()))
        s.textScale = textSizes[(size_t) (result - firstTextSizeItem)];
    else if (result == reverseLinkItem)
        s.reverseLink = ! s.reverseLink;
    else if (result == resetItem)
        s = kelu::UiSettings {};
    else
        return; // dismissed
    if (uiSettingsChosen)
        uiSettingsChosen (s);
}

void HeaderBar::showInterfaceMenu()
{
    juce::Component::SafePointer<HeaderBar> safe (this);
    interfaceMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&interfaceButton).withMinimumWidth (250),
                                   [safe] (int result) {
                                       if (safe != nullptr)
                                           safe->handleInterfaceMenuResult (result);
                                   });
}

} // namespace kelu
