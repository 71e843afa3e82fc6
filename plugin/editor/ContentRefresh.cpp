// The content's periodic refresh: each part follows the processor, the scope takes its tick, and
// the repaint covers only what would be painted differently.
#include "Content.h"

#include "PluginProcessor.h"

void KeluAudioProcessorEditor::Content::refresh()
{
    lendLookToCornerResizer (&look); // the window makes its resizer after the content
    const int palette = (int) processor.rawValue (kelu::param::palette);
    if (look.paletteIndex() != palette)
        main.paletteChanged();
    look.setPaletteIndex (palette);

    headerBar.refresh();
    main.refresh();
    advanced.refresh (visualTime);
    bottom.refresh();
}

void KeluAudioProcessorEditor::Content::setVisualTime (double seconds)
{
    visualTime = seconds;
    main.setTime (seconds);
}

std::vector<kelu::ShownPart> KeluAudioProcessorEditor::Content::shownParts() const
{
    // What each part's painting reads, in the terms it is painted in: where the paint rounds a
    // value into a text or a pixel position, that text or position is the part's key.
    std::vector<kelu::ShownPart> parts;
    if (advancedShown)
        advanced.addShownParts (parts);
    else
        main.addShownParts (parts);
    bottom.addShownParts (parts);
    return parts;
}

void KeluAudioProcessorEditor::Content::repaintWhatMoved()
{
    auto scene = currentScene();
    scene.time = kelu::PanelBackground::steppedTime (scene.time);
    auto parts = shownParts();
    if (! lastShownScene || parts.size() != lastShownParts.size())
        repaint();
    else
    {
        repaint (backgroundLayers.changedArea (*lastShownScene, scene));
        // Text and antialiased edges reach a little beyond their boxes.
        const auto around = [] (juce::Rectangle<float> area) { return area.expanded (2.0f).getSmallestIntegerContainer(); };
        for (size_t i = 0; i < parts.size(); ++i)
            if (! (parts[i] == lastShownParts[i]))
            {
                repaint (around (lastShownParts[i].area));
                repaint (around (parts[i].area));
            }
    }
    lastShownScene = scene;
    lastShownParts = std::move (parts);
}
