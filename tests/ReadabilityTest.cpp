// Contrast where the look has to choose it: text selected in a value box, and the disabled Undo
// and Redo icons, measured in rendered pictures with the contrast ratio of WCAG 2.
#include <gtest/gtest.h>

#include "Content.h"
#include "support/Controls.h"
#include "PluginProcessor.h"
#include "support/EditorFixture.h"

namespace
{

using Content = KeluAudioProcessorEditor::Content;

double luminance (juce::Colour c)
{
    const auto linear = [] (juce::uint8 v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
}

double contrast (juce::Colour a, juce::Colour b)
{
    const double la = luminance (a), lb = luminance (b);
    return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
}

class Readability : public kelu::test::EditorFixture
{
protected:
    juce::Image picture() { return content().createComponentSnapshot (content().getLocalBounds(), true, 1.0f); }
};

// The whole text of a card's value box selected, as a click into it leaves it: the selected
// text against the selection's fill, both as drawn over the card.
TEST_F (Readability, SelectedValueTextStandsOutFromTheSelection)
{
    editor->showDetails (true);
    auto& slider = kelu::test::cardSlider (content(), "drive");
    slider.showTextBox();
    auto* label = dynamic_cast<juce::Label*> (slider.getChildren().getLast());
    ASSERT_NE (label, nullptr);
    auto* field = label->getCurrentTextEditor();
    ASSERT_NE (field, nullptr);

    // What lies under the selection where no glyph reaches (its top row, above the tallest
    // glyph), with the selection's fill over it as the focused field draws it.
    const auto selection = field->getTextBounds ({ 0, field->getTotalNumChars() }).getBounds();
    ASSERT_FALSE (selection.isEmpty());
    const auto area = content().getLocalArea (field, selection);
    field->setHighlightedRegion ({});
    const auto beneath = picture().getPixelAt (area.getCentreX(), area.getY());
    const auto fill = beneath.overlaidWith (field->findColour (juce::TextEditor::highlightColourId));
    const auto selectedText = field->findColour (juce::TextEditor::highlightedTextColourId);
    const auto ratio = contrast (fill.overlaidWith (selectedText), fill);
    EXPECT_GE (ratio, 4.5) << "selection " << fill.toString() << ", text " << selectedText.toString();

    // And the text being typed, against the field.
    const auto typed = field->findColour (juce::TextEditor::textColourId);
    EXPECT_GE (contrast (beneath.overlaidWith (typed), beneath), 4.5) << "field " << beneath.toString() << ", text " << typed.toString();
}

// Undo and Redo with nothing to undo: the icon is still there to see (its brightest pixels at
// the 3 : 1 asked of graphics that must be seen), and plainly dimmer than when it can be used.
TEST_F (Readability, DisabledUndoAndRedoStayVisibleAndLookDisabled)
{
    for (auto* button : { &kelu::test::named (content(), kelu::panel::undo.name), &kelu::test::named (content(), kelu::panel::redo.name) })
    {
        const auto iconContrast = [&] {
            const auto image = picture();
            const auto area = button->getBounds();
            const auto background = image.getPixelAt (area.getX() + 1, area.getY() + 1);
            auto brightest = background;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    if (luminance (image.getPixelAt (x, y)) > luminance (brightest))
                        brightest = image.getPixelAt (x, y);
            return contrast (brightest, background);
        };
        button->setEnabled (false);
        const double disabled = iconContrast();
        button->setEnabled (true);
        const double enabled = iconContrast();
        EXPECT_GE (disabled, 3.0) << button->getName();
        EXPECT_LE (disabled * 2.0, enabled) << button->getName();
    }
}

} // namespace
