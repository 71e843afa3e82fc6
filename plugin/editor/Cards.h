// The cards of the advanced page: which cards each module group shows, and the two kinds of
// card, a slider with an editable value box and a popup list, each bound to one parameter by
// its kelu::param index.
#pragma once

#include <optional>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "ParameterTable.h"

class KeluAudioProcessor;

namespace kelu
{

// The group's cards in display order, each named by the parameter it shows; empty for a group
// outside 0..5.
std::vector<param::Index> cardsForGroup (int group);

// True when the card is a popup list (its parameter is a choice).
bool isChoiceCard (param::Index card);

// A card's value as the user reads it, and a typed text as a value (nothing when it holds no
// number). Frequencies read "k" as thousands.
juce::String cardValueText (double value, const juce::String& unit, bool signedPercent);
std::optional<double> parseCardValue (const juce::String& typed, const juce::String& unit);

class DetailControl : public juce::Component
{
public:
    explicit DetailControl (param::Index card);
    ~DetailControl() override;

    void setup (KeluAudioProcessor& processor);
    void paint (juce::Graphics&) override;
    void resized() override;
    void setValueBoxWidth (int width); // restyles the value box only when the width changes

private:
    param::Index parameter;
    juce::String id, name, unit;
    float defaultValue = 0.0f;
    bool signedPercent = false;
    bool punchTailCaption = false;
    juce::Slider slider; // its component ID is the parameter's id
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
};

class ChoiceControl : public juce::Component
{
public:
    ChoiceControl (param::Index card, KeluAudioProcessor& processor);
    ~ChoiceControl() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::String name;
    juce::ComboBox box; // its component ID is the parameter's id
    std::unique_ptr<juce::ComboBoxParameterAttachment> attachment;
};

// The frame and title every card draws, under the card's look's text scale.
void paintCard (juce::Graphics& g, juce::Component& card, const juce::String& title, bool punchTailCaption);

} // namespace kelu
