// PanelControls: sets up a part's sliders and buttons from the layout table's specs, binds them to
// their parameters by kelu::param index, and sets a parameter from a click as one host gesture.
#pragma once

#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "KeluDSP.h"
#include "PanelLayout.h"

class KeluAudioProcessor;

namespace kelu
{

class PanelControls
{
public:
    explicit PanelControls (KeluAudioProcessor& p) : processor (p) {}
    ~PanelControls();

    // Adds the control to `part`, named, styled and bound as its spec says; a slider's change
    // repaints the part, which paints the values.
    void addSlider (juce::Component& part, juce::Slider&, const panel::SliderSpec&);
    void addButton (juce::Component& part, juce::Button&, const panel::ButtonSpec&);
    void setWithGesture (param::Index, float value);

private:
    KeluAudioProcessor& processor;
    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::ButtonParameterAttachment>> buttonAttachments;
};

} // namespace kelu
