// The cards of the advanced page: which cards each module group shows, and the two kinds of
// card, a slider with an editable value box and a popup list, each bound to one parameter.
#pragma once

#include <optional>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

class KeluAudioProcessor;

namespace kelu
{

struct CardDef
{
    int kind;  // 0: a row of detailControls; 1: a row of extraControls
    int index; // the row's position in that table
};

// The group's cards, in display order; empty for a group outside 0..5.
std::vector<CardDef> cardsForGroup (int group);

// True when the card is a popup list (an extra row with items).
bool isChoiceCard (CardDef card);

// A card's value as the user reads it, and a typed text as a value (nothing when it holds no
// number). Frequencies read "k" as thousands.
juce::String cardValueText (double value, const juce::String& unit, bool signedPercent);
std::optional<double> parseCardValue (const juce::String& typed, const juce::String& unit);

class DetailControl : public juce::Component
{
public:
    explicit DetailControl (CardDef card);
    ~DetailControl() override;

    void setup (KeluAudioProcessor& processor);
    void paint (juce::Graphics&) override;
    void resized() override;
    void setValueBoxWidth (int width); // restyles the value box only when the width changes

private:
    juce::String id, name, unit;
    int group = 0;
    float minimum = 0.0f, maximum = 1.0f, defaultValue = 0.0f;
    bool signedPercent = false;
    bool punchTailCaption = false;
    juce::Slider slider; // its component ID is the parameter's id
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
};

class ChoiceControl : public juce::Component
{
public:
    ChoiceControl (CardDef card, KeluAudioProcessor& processor);
    ~ChoiceControl() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::String id, name;
    int group = 0;
    juce::ComboBox box; // its component ID is the parameter's id
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;
};

// The frame and title every card draws, under the card's look's text scale.
void paintCard (juce::Graphics& g, juce::Component& card, const juce::String& title, bool punchTailCaption);

} // namespace kelu
