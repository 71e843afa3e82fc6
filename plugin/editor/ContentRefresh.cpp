// The content's periodic refresh: smoothed loudness readouts, button states and texts, the
// preset name, the held meter levels and the scope's tick.
#include "Content.h"

#include "PluginProcessor.h"

void KeluAudioProcessorEditor::Content::refresh()
{
    focusNameField();
    lendLookToCornerResizer (&look); // the window makes its resizer after the content
    const auto& meters = processor.meterValues;
    // A quarter of the way per tick: at 24 Hz the readouts settle in about a third of a second.
    // A value that is not a number never enters the smoothing, where it would stay.
    const auto smooth = [] (float& smoothed, float value) {
        if (std::isfinite (value))
            smoothed += (value - smoothed) * 0.25f;
    };
    smooth (smoothedLoudnessDiff, meters.loudnessDeltaDb.load());
    smooth (smoothedGainMatch, meters.gainMatchDb.load());

    safetyButton.setButtonText (rawValue (kelu::param::safety) > 0.5f ? "SAFETY ON" : "SAFETY OFF");

    const int character = (int) rawValue (kelu::param::character);
    for (int i = 0; i < 3; ++i)
        characterButtons[(size_t) i].setToggleState (i == character, juce::dontSendNotification);

    const int palette = (int) rawValue (kelu::param::palette);
    if (look.paletteIndex != palette)
        warmthSlider.repaint(); // the knob's colours follow the palette
    look.paletteIndex = palette;
    for (int i = 0; i < 3; ++i)
        paletteButtons[(size_t) i].setToggleState (i == palette, juce::dontSendNotification);

    const auto status = processor.getHeaderStatus();
    presetButton.setButtonText (status.presetName + (status.presetModified ? " *" : ""));
    undoButton.setEnabled (status.canUndo);
    redoButton.setEnabled (status.canRedo);

    const int slot = status.activeSlot;
    slotAButton.setToggleState (slot == 0, juce::dontSendNotification);
    slotBButton.setToggleState (slot == 1, juce::dontSendNotification);
    copyButton.setButtonText (juce::String::fromUTF8 (slot == 0 ? "A\xe2\x86\x92"
                                                                  "B"
                                                                : "B\xe2\x86\x92"
                                                                  "A"));

    // A rising level shows at once; a falling one decays by 0.94 a tick (about -0.54 dB).
    for (const auto& [held, published] : { std::pair { &meterHold[0], &meters.inputPeak }, { &meterHold[1], &meters.outputPeak } })
    {
        const float level = published->load();
        *held = *held > level || ! std::isfinite (level) ? *held * 0.94f : level;
    }

    if (detailsShown)
    {
        scope->time = visualTime;
        if (scope->tick())
            scope->repaintChanged();
    }
}

std::vector<KeluAudioProcessorEditor::Content::ShownPart> KeluAudioProcessorEditor::Content::shownParts() const
{
    // What each part's painting reads, in the terms it is painted in: where the paint rounds a
    // value into a text or a pixel position, that text or position is the part's key.
    std::vector<ShownPart> parts;
    if (detailsShown)
    {
        if (const auto readout = reductionReadout())
            parts.push_back ({ kelu::panel::readoutLabel.area().getUnion (kelu::panel::readoutValue.area()),
                               readout->first + "|" + kelu::scene::reductionText (readout->second) });
    }
    else
    {
        const bool bypassed = rawValue (kelu::param::bypass) > 0.5f;
        parts.push_back ({ kelu::panel::statusWord.area(), kelu::scene::statusWord (warmthPosition(), bypassed), { bypassed ? 1.0f : 0.0f } });
        const bool modulated = std::abs (rawValue (kelu::param::lfoDepth)) > 1.0f || std::abs (rawValue (kelu::param::envDepth)) > 1.0f;
        parts.push_back ({ kelu::panel::modBadge.area(), {}, { modulated ? 1.0f : 0.0f, modulated ? std::sin (2.6f * (float) visualTime) : 0.0f } });
    }
    parts.push_back ({ kelu::panel::mixValue.area(), mixText() });
    parts.push_back ({ kelu::panel::outputValue.area(), outputText() });
    parts.push_back ({ impactArea, impactText(), { impactSize } });
    const auto& meters = processor.meterValues;
    for (const auto& [place, level, held] : { std::tuple { kelu::panel::inputMeter, meters.inputPeak.load(), meterHold[0] },
                                              { kelu::panel::outputMeter, meters.outputPeak.load(), meterHold[1] } })
        parts.push_back ({ place.box().area(), kelu::scene::peakText (held), { kelu::scene::meterPosition (level), kelu::scene::meterPosition (held), held >= 0.89f ? 1.0f : 0.0f } });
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
