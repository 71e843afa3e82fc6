// Every control's tooltip fits its box at every interface size and text scale: the text as the
// look lays it out to draw it lies wholly inside the box the look gives it.
#include <gtest/gtest.h>

#include "Content.h"
#include "PluginProcessor.h"

namespace
{

void collectTips (juce::Component& c, juce::StringArray& tips)
{
    if (auto* client = dynamic_cast<juce::TooltipClient*> (&c))
        tips.addIfNotAlreadyThere (client->getTooltip());
    for (auto* child : c.getChildren())
        collectTips (*child, tips);
}

TEST (Tooltip, EveryTipFitsItsBoxAtEverySizeAndTextScale)
{
    kelu::UiSettingsInMemory settingsFile;
    KeluAudioProcessor processor (settingsFile);
    for (const float size : { 0.65f, 1.0f, 1.5f })
        for (const float textScale : { 0.8f, 1.0f, 1.7f })
        {
            KeluAudioProcessorEditor editor (processor, [] { return 0.0; });
            editor.stopTimer();
            editor.applyUiScale ({ size, 1.0f, false }, false);
            auto& content = editor.getContent();
            content.setTextScale (textScale);
            juce::StringArray tips;
            collectTips (content, tips);
            tips.removeEmptyStrings();
            ASSERT_GT (tips.size(), 20);

            auto& look = dynamic_cast<kelu::KeluLook&> (content.getLookAndFeel());
            for (const auto& tip : tips)
            {
                // The tooltip window is the content's child: its box is in layout units.
                const auto box = look.getTooltipBounds (tip, content.getLocalBounds().getCentre(), content.getLocalBounds());
                const auto drawn = look.tooltipLayout (tip);
                const auto text = kelu::KeluLook::tooltipTextArea (drawn, box.getWidth(), box.getHeight());
                EXPECT_TRUE (box.withZeroOrigin().toFloat().reduced (4.0f).contains (text))
                    << "size " << size << ", text scale " << textScale << ": \"" << tip << "\" in " << box.withZeroOrigin().toString()
                    << ", text " << text.toString() << " in " << drawn.getNumLines() << " lines";

                // Drawn unclipped, at the window's pixel scale, with room around the box: nothing
                // may land outside it.
                constexpr int margin = 40;
                juce::Image image (juce::Image::ARGB, (int) std::ceil ((float) (box.getWidth() + 2 * margin) * size),
                                   (int) std::ceil ((float) (box.getHeight() + 2 * margin) * size), true);
                {
                    juce::Graphics g (image);
                    g.addTransform (juce::AffineTransform::translation ((float) margin, (float) margin).scaled (size));
                    look.drawTooltip (g, tip, box.getWidth(), box.getHeight());
                }
                const auto inside = (box.withZeroOrigin().toFloat() + juce::Point<float> ((float) margin, (float) margin)) * size;
                int outside = 0;
                for (int y = 0; y < image.getHeight(); ++y)
                    for (int x = 0; x < image.getWidth(); ++x)
                        if (image.getPixelAt (x, y).getAlpha() > 0 && ! inside.expanded (1.0f).contains ((float) x + 0.5f, (float) y + 0.5f))
                            ++outside;
                EXPECT_EQ (outside, 0) << "size " << size << ", text scale " << textScale << ": \"" << tip << "\"";
            }
        }
}

} // namespace
