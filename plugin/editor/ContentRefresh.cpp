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

    safetyButton.setButtonText (rawValue ("safety") > 0.5f ? "SAFETY ON" : "SAFETY OFF");

    const int character = (int) rawValue ("character");
    for (int i = 0; i < 3; ++i)
        characterButtons[(size_t) i].setToggleState (i == character, juce::dontSendNotification);

    const int palette = (int) rawValue ("palette");
    if (look.paletteIndex != palette)
        warmthSlider.repaint(); // the knob's colours follow the palette
    look.paletteIndex = palette;
    for (int i = 0; i < 3; ++i)
        paletteButtons[(size_t) i].setToggleState (i == palette, juce::dontSendNotification);

    presetButton.setButtonText (processor.currentPresetName() + (processor.isPresetModified() ? " *" : ""));
    undoButton.setEnabled (processor.canUndo());
    redoButton.setEnabled (processor.canRedo());

    const int slot = processor.getActiveSlot();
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
        scope->tick();
        scope->repaint();
    }
}
