// The parts' controls: styled and bound from the layout table's specs.
#include "PanelControls.h"

#include "PluginProcessor.h"

namespace kelu
{

// Each attachment listens to a control and a parameter that live elsewhere and unregisters from
// them when destroyed, so this object must go while the sliders, buttons and processor still
// exist.
PanelControls::~PanelControls()
{
    buttonAttachments.clear();
    sliderAttachments.clear();
}

void PanelControls::addSlider (juce::Component& part, juce::Slider& slider, const panel::SliderSpec& spec)
{
    slider.setName (spec.name);
    slider.setSliderStyle (spec.rotary ? juce::Slider::RotaryVerticalDrag : juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setScrollWheelEnabled (true);
    slider.setWantsKeyboardFocus (true);
    // Set before the attachment below, whose first update of the slider may already call it.
    // `part` is captured by reference and must outlive the slider's callbacks.
    slider.onValueChange = [&part] { part.repaint(); }; // the part paints the values
    slider.setTooltip (spec.tooltip);
    part.addAndMakeVisible (slider);
    // With the parameter tree's undo manager, as the tree's own attachments bind: a drag's
    // changes join the processor's current undo step.
    sliderAttachments.push_back (
        std::make_unique<juce::SliderParameterAttachment> (processor.parameter (spec.parameter), slider, processor.apvts.undoManager));
    // This has to follow the attachment, whose constructor sets the double-click value to the
    // parameter's default and would overwrite the spec's.
    slider.setDoubleClickReturnValue (true, spec.resetValue);
}

void PanelControls::addButton (juce::Component& part, juce::Button& button, const panel::ButtonSpec& spec)
{
    if (spec.name != nullptr)
        button.setName (spec.name);
    button.getProperties().set ("role", spec.role);
    button.setWantsKeyboardFocus (true);
    if (spec.text != nullptr)
        button.setButtonText (juce::String::fromUTF8 (spec.text));
    if (spec.tooltip != nullptr)
        button.setTooltip (spec.tooltip);
    part.addAndMakeVisible (button);
    if (spec.toggles)
    {
        // The attachment writes the button's toggle state to the parameter after a click, so the
        // click itself must flip that state.
        button.setClickingTogglesState (true);
        buttonAttachments.push_back (
            std::make_unique<juce::ButtonParameterAttachment> (processor.parameter (*spec.toggles), button, processor.apvts.undoManager));
    }
}

// `value` is in the parameter's own units and is converted to the 0 to 1 the host expects. The
// begin and end calls must stay paired around the change, so that the host records one complete
// gesture.
void PanelControls::setWithGesture (param::Index k, float value)
{
    auto& parameter = processor.parameter (k);
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.getNormalisableRange().convertTo0to1 (value));
    parameter.endChangeGesture();
}

} // namespace kelu
