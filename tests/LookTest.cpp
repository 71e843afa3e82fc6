// The look: the shared text rule and its overflow count, the per-thread text scale, role
// drawing probed at points, and tooltip placement.
#include <gtest/gtest.h>

#include "Look.h"

namespace
{

juce::Colour probe (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y); }

TEST (Look, SmallTextCountsOnlyRealOverflow)
{
    juce::Image image (juce::Image::ARGB, 200, 40, true);
    juce::Graphics g (image);
    const juce::String words = "GAIN MATCH";
    const float width = kelu::font (12.0f).getStringWidthFloat (words);

    struct Case
    {
        float areaWidth, size;
        int counted;
    };
    const Case cases[] = {
        { width - 0.5f, 12.0f, 0 }, // half a unit over is within
        { width - 1.5f, 12.0f, 1 }, // one more is an overflow
        { width - 1.5f, 24.0f, 0 }, // large text is never counted
    };
    for (const auto& c : cases)
    {
        kelu::textOverflowCounter = 0;
        kelu::text (g, words, { 0.0f, 0.0f, c.areaWidth, 20.0f }, c.size, kelu::colours::paper);
        EXPECT_EQ (kelu::textOverflowCounter.load(), c.counted) << c.areaWidth << " " << c.size;
    }

    // The same text at a larger text scale no longer fits.
    kelu::textOverflowCounter = 0;
    {
        const kelu::ScopedPaintTextScale scale (1.4f);
        kelu::text (g, words, { 0.0f, 0.0f, width + 0.4f, 20.0f }, 12.0f, kelu::colours::paper);
    }
    EXPECT_EQ (kelu::textOverflowCounter.exchange (0), 1);
    EXPECT_EQ (kelu::paintTextScale, 1.0f);
}

TEST (Look, PaletteSwatchesByIndex)
{
    kelu::KeluLook look;
    for (const auto& [index, argb] : { std::pair { juce::var (1), 0xff9f9d6cu }, std::pair { juce::var (2), 0xff7f908cu },
                                       std::pair { juce::var (7), 0xff849e78u }, std::pair { juce::var(), 0xff849e78u } })
    {
        juce::TextButton swatch;
        swatch.setLookAndFeel (&look);
        swatch.getProperties().set ("role", "palette");
        if (! index.isVoid())
            swatch.getProperties().set ("paletteIndex", index);
        swatch.setToggleState (true, juce::dontSendNotification);
        swatch.setSize (24, 24);
        const auto image = swatch.createComponentSnapshot (swatch.getLocalBounds());
        EXPECT_EQ (probe (image, 12, 12).getARGB(), argb) << index.toString();
        swatch.setLookAndFeel (nullptr);
    }
}

// A button without a role word has no frame of its own: only hover and press show.
TEST (Look, ButtonsWithoutARoleShowOnlyHoverAndPress)
{
    kelu::KeluLook look;
    juce::TextButton button;
    button.setSize (40, 24);
    for (const auto& [highlighted, down, alpha] : { std::tuple { false, false, 0.0f }, { true, false, 0.06f }, { true, true, 0.12f } })
    {
        juce::Image image (juce::Image::ARGB, 40, 24, true);
        juce::Graphics g (image);
        look.drawButtonBackground (g, button, {}, highlighted, down);
        EXPECT_NEAR (probe (image, 20, 12).getFloatAlpha(), alpha, 0.01f) << highlighted << down;
    }
}

// A combo box's text takes the text scale once, however often the box is laid out again.
TEST (Look, ComboTextScalesOnce)
{
    kelu::KeluLook look;
    look.setTextScale (1.5f);
    juce::ComboBox box;
    box.setSize (200, 26);
    juce::Label label;
    look.positionComboBoxText (box, label);
    look.positionComboBoxText (box, label);
    EXPECT_FLOAT_EQ (look.getLabelFont (label).getHeight(), kelu::font (11.5f * 1.5f).getHeight());
}

TEST (Look, SlidersFillFromTheOriginOfTheirRange)
{
    kelu::KeluLook look;
    for (const bool bipolar : { false, true })
    {
        juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        slider.setLookAndFeel (&look);
        slider.setRange (bipolar ? -100.0 : 0.0, 100.0);
        slider.setValue (60.0);
        slider.setSize (200, 26);
        const auto image = slider.createComponentSnapshot (slider.getLocalBounds());
        // The centre tick stands 3 units above the track in the middle, only on a range
        // through zero; the thumb is further right in both.
        EXPECT_EQ (probe (image, 100, 13 - 3).getAlpha() > 0, bipolar);
        slider.setLookAndFeel (nullptr);
    }
}

TEST (Look, TooltipsStayInsideTheParentArea)
{
    kelu::KeluLook look;
    const juce::Rectangle<int> parent (0, 0, 400, 300);
    const auto near = look.getTooltipBounds ("Mix", { 390, 290 }, parent);
    EXPECT_TRUE (parent.contains (near)) << near.toString();
    EXPECT_EQ (near.getRight(), 400);

    const auto free = look.getTooltipBounds ("Mix", { 10, 10 }, parent);
    EXPECT_EQ (free.getPosition(), juce::Point<int> (34, 18));

    const auto huge = look.getTooltipBounds (juce::String::repeatedString ("long words ", 200), { 50, 50 }, { 0, 0, 100, 40 });
    EXPECT_EQ (huge, juce::Rectangle<int> (0, 0, 100, 40));
}

} // namespace
