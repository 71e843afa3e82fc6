// HeaderBar: the header's rows of buttons (bypass, undo and redo, A/B, copy, VARY, the gear, the
// preset arrows, name and menu, tape motion, the MAIN and ADVANCED tabs, the palette swatches),
// the save dialog and the interface menu.
#pragma once

#include <array>
#include <functional>

#include "PanelControls.h"
#include "UiSettings.h"

namespace kelu
{

class HeaderBar : public juce::Component, private juce::Timer
{
public:
    // `changed` is called after a button or menu changed the sound, with whether the whole
    // window shows it; `pageChosen` when a tab is clicked; `uiSettingsChosen` with the interface
    // settings the gear's menu chose.
    HeaderBar (KeluAudioProcessor&, std::function<void (bool whole)> changed, std::function<void (bool advanced)> pageChosen,
               std::function<void (const UiSettings&)> uiSettingsChosen);
    ~HeaderBar() override;

    void resized() override;
    void refresh();                    // the preset's name, undo and redo, the slots and the palette follow the processor
    void setPageShown (bool advanced); // the tabs' toggles
    // Whether a press on the component must not open an undo step: Undo and Redo walk the history.
    bool walksHistory (const juce::Component* c) const noexcept { return c == &undoButton || c == &redoButton; }

    // The preset row's and the gear's actions. The menus are built by presetMenu and
    // interfaceMenu and answered by the handlers (the user preset items index into `files`,
    // the list as it was when the menu opened).
    void selectPreset (int delta);
    void showPresets();
    void askPresetName();
    void showInterfaceMenu();
    juce::PopupMenu presetMenu (const juce::Array<juce::File>& files) const;
    void handlePresetMenuResult (int result, const juce::Array<juce::File>& files);
    juce::String defaultPresetName() const;
    void handleSaveDialogResult (int result, const juce::String& name);
    juce::PopupMenu interfaceMenu() const;
    void handleInterfaceMenuResult (int result);

    juce::AlertWindow* saveDialog() const { return dialog.getComponent(); } // while the save dialog is open
    void closeSaveDialog();                                                 // as its Cancel: nothing is saved

private:
    void timerCallback() override { focusNameField(); }
    void focusNameField();

    KeluAudioProcessor& processor;
    std::function<void (bool)> changed;
    std::function<void (const UiSettings&)> uiSettingsChosen;
    juce::TextButton bypassButton, motionButton, previousButton, nextButton, presetButton, interfaceButton, undoButton, redoButton,
        copyButton, varyButton, slotAButton, slotBButton, mainTab, advancedTab;
    std::array<juce::TextButton, 3> paletteButtons;
    juce::Component::SafePointer<juce::AlertWindow> dialog;
    juce::uint32 nameFieldDeadline = 0; // until when the dialog's name field is given the focus; 0: done
    PanelControls controls;             // after the controls: unbound before they go
};

} // namespace kelu
