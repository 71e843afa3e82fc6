// BottomBar: the bottom row's Mix and Output sliders, the GAIN MATCH and DELTA pills, and what it
// paints: the two values, IMPACT (the smoothed loudness difference) and the held level meters.
#pragma once

#include <array>
#include <vector>

#include "PanelControls.h"
#include "ShownPart.h"

namespace kelu
{

class BottomBar : public juce::Component
{
public:
    explicit BottomBar (KeluAudioProcessor&);

    void paint (juce::Graphics&) override;
    void resized() override;

    void setTextScale (float scale); // the pills and IMPACT make room for their text
    void refresh();                  // the loudness readouts' smoothing and the meters' hold
    void addShownParts (std::vector<ShownPart>&) const;

    float heldLevel (size_t meter) const { return meterHold[meter]; } // 0: input, 1: output
    juce::String impactText() const;
    juce::Rectangle<float> impactArea() const { return impactBox; }
    float impactTextSize() const { return impactSize; }

private:
    void drawMeter (juce::Graphics&, panel::MeterPlace, float level, float peak, const juce::String& label) const;
    juce::String mixText() const;
    juce::String outputText() const;

    KeluAudioProcessor& processor;
    juce::Slider mixSlider, outputSlider;
    juce::TextButton gainMatchButton, deltaButton;
    std::array<float, 2> meterHold {};
    float smoothedLoudnessDiff = 0.0f;
    float textScale = 1.0f;
    juce::Rectangle<float> impactBox = panel::impact.area();
    float impactSize = 8.0f;
    PanelControls controls; // after the controls: unbound before they go
};

} // namespace kelu
