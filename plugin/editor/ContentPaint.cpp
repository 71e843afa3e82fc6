// The content's painting: the living background (kept as images, see PanelBackground) with the
// header and labels over it. The parts paint what changes with every tick over it: the row
// under the knob or the cards, the bottom row's values, IMPACT and the meters.
#include "Content.h"

#include "PluginProcessor.h"

kelu::scene::Scene KeluAudioProcessorEditor::Content::currentScene() const
{
    kelu::scene::Scene s;
    s.palette = (int) processor.rawValue (kelu::param::palette);
    s.character = (int) processor.rawValue (kelu::param::character);
    s.warmth = processor.rawValue (kelu::param::bypass) > 0.5f ? 0.0f : main.warmthPosition();
    s.time = visualTime;
    s.advanced = advancedShown;
    if (advancedShown)
        s.scopeArea = advanced.scopeArea();
    return s;
}

void KeluAudioProcessorEditor::Content::paint (juce::Graphics& g)
{
    const kelu::ScopedPaintTextScale textScale (look.textScale());
    backgroundLayers.paint (g, currentScene(), grain, logo);
}
