// The content's layout: its parts cover it whole, each placing its own controls from the layout
// table; the pages and groups, and how a text scale reaches the controls.
#include "Content.h"

void KeluAudioProcessorEditor::Content::resized()
{
    // Every part draws in the content's own layout units.
    for (auto* part : std::initializer_list<juce::Component*> { &headerBar, &main, &advanced, &bottom })
        part->setBounds (getLocalBounds());
}

void KeluAudioProcessorEditor::Content::updatePageVisibility()
{
    main.setVisible (! advancedShown);
    advanced.setVisible (advancedShown);
    headerBar.setPageShown (advancedShown);
}

void KeluAudioProcessorEditor::Content::showPage (bool showAdvanced)
{
    advancedShown = showAdvanced;
    updatePageVisibility();
    resized();
    repaint();
}

void KeluAudioProcessorEditor::Content::selectGroup (int group)
{
    advanced.selectGroup (group);
    repaint();
}

void KeluAudioProcessorEditor::Content::setTextScale (float scale)
{
    look.setTextScale (scale);
    advanced.setTextScale (scale);
    bottom.setTextScale (scale);
    // Controls kept as images are drawn again at the new scale.
    for (auto* part : std::initializer_list<juce::Component*> { &headerBar, &main, &advanced, &bottom })
        for (auto* control : part->getChildren())
            control->repaint();
    resized();
    repaint();
}
