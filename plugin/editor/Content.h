// KeluAudioProcessorEditor::Content: everything the user sees, laid out in the 1040 x 760
// layout space. For now a plain panel with the title, the Warmth knob, the maker's logo and
// the meters.
#pragma once

#include "Look.h"
#include "PluginEditor.h"

class KeluAudioProcessorEditor::Content : public juce::Component
{
public:
    explicit Content (KeluAudioProcessor&);
    ~Content() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void setTextScale (float scale);
    float getTextScale() const noexcept { return textScale; }
    void refresh() {}
    void updatePageVisibility() {}
    void resetScopeHistory() { scopePrimed = false; }

    std::function<void (const kelu::UiSettings&)> onUiSettingsChanged;
    double visualTime = 0.0;
    bool detailsShown = false;
    int detailsGroup = 0;
    bool scopePrimed = false;

private:
    KeluAudioProcessor& processor;
    kelu::KeluLook look;
    juce::Slider warmth { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> warmthAttachment;
    juce::Image logo;
    float textScale = 1.0f;
};
