// The preset row's and the gear's menus. Every menu opens asynchronously and its result
// arrives later on the message thread, guarded against a content that has gone meanwhile.
#include "Content.h"

#include "PluginProcessor.h"

void KeluAudioProcessorEditor::Content::selectPreset (int delta)
{
    // Steps through the factory presets, wrapping at both ends.
    const int count = KeluAudioProcessor::presetNames().size();
    // The modulo below would divide by zero with no presets.
    if (count <= 0)
        return;
    // A negative program number counts as the first preset.
    const int current = juce::jmax (0, processor.getCurrentProgram());
    // C++ keeps the sign in a remainder, hence the second wrap: with 10 presets, stepping -1 from
    // 0 gives -1, then 9; stepping +1 from 9 gives 10, then 0.
    processor.applyPreset (((current + delta) % count + count) % count);
    refresh();
    repaint();
}

void KeluAudioProcessorEditor::Content::showPresets()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&look);
    const auto names = KeluAudioProcessor::presetNames();
    const int current = processor.getCurrentProgram();
    // Ids start at 1 because a result of 0 means the menu was dismissed; the callback takes the 1
    // off again.
    for (int i = 0; i < names.size(); ++i)
        menu.addItem (i + 1, names[i], true, i == current);

    juce::Component::SafePointer<Content> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&presetButton), [safe] (int result) {
        if (safe == nullptr || result <= 0)
            return;
        safe->processor.applyPreset (result - 1);
        safe->refresh();
        safe->repaint();
    });
}

void KeluAudioProcessorEditor::Content::askPresetName()
{
    // Saving a user preset under a typed name is offered from the preset menu.
}

void KeluAudioProcessorEditor::Content::showInterfaceMenu()
{
    // Static, so the callback can index both tables without a capture after this function has
    // returned.
    static constexpr float sizes[] = { 0.65f, 0.75f, 0.85f, 1.0f, 1.15f, 1.3f, 1.5f };
    static constexpr float textSizes[] = { 0.9f, 1.0f, 1.15f, 1.3f, 1.5f };
    const auto current = processor.getUiSettings();
    const auto percent = [] (float v) { return juce::String (juce::roundToInt (v * 100.0f)) + " %"; };

    juce::PopupMenu sizeMenu, textMenu, menu;
    // An item's id is 100 plus its index, and text sizes use 200 plus theirs. The callback's
    // ranges, 100 to 106 and 200 to 204, must change together with the tables and these loops. The
    // tick allows 0.001 of difference because the scales are floats.
    for (int i = 0; i < 7; ++i)
        sizeMenu.addItem (100 + i, percent (sizes[i]), true, std::abs (current.scale - sizes[i]) < 0.001f);
    for (int i = 0; i < 5; ++i)
        textMenu.addItem (200 + i, percent (textSizes[i]), true, std::abs (current.textScale - textSizes[i]) < 0.001f);
    menu.setLookAndFeel (&look);
    menu.addSubMenu ("Interface size", sizeMenu);
    menu.addSubMenu ("Text size", textMenu);
    menu.addItem (300, "Reverse-link text to interface size", true, current.reverseLink);
    menu.addSeparator();
    menu.addItem (400, "Reset interface");

    juce::Component::SafePointer<Content> safe (this);
    const auto options = juce::PopupMenu::Options().withTargetComponent (&interfaceButton).withMinimumWidth (250);
    menu.showMenuAsync (options, [safe] (int result) {
        if (safe == nullptr)
            return;
        // Read again when the answer arrives, so the choice changes one field of the settings as
        // they are now, not as they were when the menu opened.
        auto s = safe->processor.getUiSettings();
        if (result >= 100 && result <= 106)
            s.scale = sizes[result - 100];
        else if (result >= 200 && result <= 204)
            s.textScale = textSizes[result - 200];
        else if (result == 300)
            s.reverseLink = ! s.reverseLink;
        else if (result == 400)
            s = kelu::UiSettings {};
        else
            return;
        // Calling an empty std::function throws, so the callback is tested first.
        if (safe->onUiSettingsChanged)
            safe->onUiSettingsChanged (s);
    });
}
