// MainPage: the MAIN page's Warmth knob, Tone slider and character buttons, and the row it paints
// under the knob (the status word, TONE, the MOD badge, DARK and AIR).
#pragma once

#include <array>
#include <vector>

#include "PanelControls.h"
#include "ShownPart.h"

namespace kelu
{

class MainPage : public juce::Component
{
public:
    explicit MainPage (KeluAudioProcessor&);

    void paint (juce::Graphics&) override;
    void resized() override;

    void refresh();               // the character buttons follow the parameter
    void setTime (double time);   // the animation time the MOD badge breathes with
    void paletteChanged();        // the knob's colours follow the palette
    float warmthPosition() const; // the knob's position 0..1, as the status word reads it
    void addShownParts (std::vector<ShownPart>&) const;

private:
    bool bypassed() const;
    juce::Colour accentColour() const;
    bool modulated() const;

    KeluAudioProcessor& processor;
    juce::Slider warmthSlider, toneSlider;
    std::array<juce::TextButton, 3> characterButtons;
    double time = 0.0;
    PanelControls controls; // after the controls: unbound before they go
};

} // namespace kelu
