// The content's fixed layout, its pages and groups, and how a text scale reaches the controls.
#include "Content.h"

namespace panel = kelu::panel;

void KeluAudioProcessorEditor::Content::resized()
{
    for (auto [slider, spec] : { std::pair { &warmthSlider, &panel::warmth }, { &toneSlider, &panel::tone }, { &mixSlider, &panel::mix }, { &outputSlider, &panel::output } })
        slider->setBounds (spec->bounds.rect());

    const std::pair<juce::Button*, const panel::ButtonSpec*> fixed[] = {
        { &bypassButton, &panel::bypass },
        { &motionButton, &panel::motion },
        { &previousButton, &panel::previous },
        { &presetButton, &panel::preset },
        { &nextButton, &panel::next },
        { &interfaceButton, &panel::interfaceSettings },
        { &undoButton, &panel::undo },
        { &redoButton, &panel::redo },
        { &slotAButton, &panel::slotA },
        { &slotBButton, &panel::slotB },
        { &copyButton, &panel::copy },
        { &varyButton, &panel::vary },
        { &mainTab, &panel::mainTab },
        { &advancedTab, &panel::advancedTab },
        { &safetyButton, &panel::safety },
    };
    for (auto [button, spec] : fixed)
        button->setBounds (spec->bounds.rect());
    for (size_t i = 0; i < 3; ++i)
    {
        characterButtons[i].setBounds (panel::characters[i].bounds.rect());
        paletteButtons[i].setBounds (panel::palettes[i].bounds.rect());
    }
    for (int i = 0; i < panel::numGroups; ++i)
        groupButtons[(size_t) i].setBounds (panel::groupButton (i).rect());

    for (const auto& cards : groupComponents)
    {
        const int rows = panel::cardRows ((int) cards.size());
        for (size_t k = 0; k < cards.size(); ++k)
            cards[k]->setBounds (panel::cardBounds ((int) k, rows).rect());
    }
    scope->setBounds (panel::scopeBounds (panel::cardRows ((int) groupComponents[(size_t) detailsGroup].size())).rect());

    layoutLoudnessBar (kelu::font (look.textScale * 10.5f, false, 0.06f));
}

void KeluAudioProcessorEditor::Content::layoutLoudnessBar (const juce::Font& pillFont)
{
    // The pills grow with their text; the IMPACT readout takes the room left before the bar's
    // end and shrinks its text, down to half size, when a large text scale leaves too little.
    const auto g = panel::gainMatch.bounds, d = panel::delta.bounds;
    const float gw = juce::jmax (pillFont.getStringWidthFloat ("GAIN MATCH") + 18.0f, (float) g.w);
    const float dw = juce::jmax (pillFont.getStringWidthFloat ("DELTA") + 18.0f, (float) d.w);
    gainMatchButton.setBounds (g.x, g.y, (int) gw, g.h);
    const float dx = (float) g.x + gw + (float) panel::pillGap;
    deltaButton.setBounds (juce::roundToInt (dx), d.y, (int) dw, d.h);

    const auto impactFont = kelu::font (8.0f * look.textScale, false, 0.08f);
    const float pw = impactFont.getStringWidthFloat ("IMPACT +18.0 LU") + 4.0f;
    const float left = juce::jmax (dx + dw + (float) panel::impactAfterDelta, (float) g.x + gw + (float) panel::impactAfterGainMatch);
    const auto end = (float) panel::loudnessBarEnd;
    const float width = left + pw > end ? end - left : pw;
    impactArea = { left, (float) panel::impact.y, width, (float) panel::impact.h };
    impactSize = pw <= width ? 8.0f : 8.0f * juce::jmax ((width - 4.0f) / pw, 0.5f);
}

void KeluAudioProcessorEditor::Content::updatePageVisibility()
{
    const bool advanced = detailsShown;
    for (juce::Component* c : { (juce::Component*) &warmthSlider, (juce::Component*) &toneSlider })
        c->setVisible (! advanced);
    for (auto& b : characterButtons)
        b.setVisible (! advanced);
    for (auto& b : groupButtons)
        b.setVisible (advanced);
    scope->setVisible (advanced);
    for (size_t g = 0; g < groupComponents.size(); ++g)
        for (auto* card : groupComponents[g])
            card->setVisible (advanced && (int) g == detailsGroup);
    safetyButton.setVisible (advanced && detailsGroup == kelu::group::stereo); // the ceiling lives in the Stereo group

    mainTab.setToggleState (! advanced, juce::dontSendNotification);
    advancedTab.setToggleState (advanced, juce::dontSendNotification);
    for (int i = 0; i < panel::numGroups; ++i)
        groupButtons[(size_t) i].setToggleState (i == detailsGroup, juce::dontSendNotification);
}

void KeluAudioProcessorEditor::Content::showPage (bool advanced)
{
    detailsShown = advanced;
    updatePageVisibility();
    resized();
    repaint();
}

void KeluAudioProcessorEditor::Content::selectGroup (int group)
{
    detailsGroup = panel::clampGroup (group);
    scope->group = detailsGroup;
    scope->repaint();
    updatePageVisibility();
    resized();
    repaint();
}

void KeluAudioProcessorEditor::Content::setTextScale (float scale)
{
    look.textScale = scale;
    const int boxWidth = panel::valueBoxWidth (scale);
    for (auto& card : detailCards)
    {
        card->setValueBoxWidth (boxWidth);
        card->resized();
        card->repaint();
    }
    for (auto& card : choiceCards)
    {
        card->resized();
        card->repaint();
    }
    for (auto* child : getChildren())
        child->repaint(); // controls kept as images are drawn again at the new scale
    resized();
    repaint();
}
