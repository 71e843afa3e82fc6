// The content: for now the title, the maker's logo and the meters, in layout units.
#include "Content.h"

#include "KeluBinaryData.h"
#include "PluginProcessor.h"

KeluAudioProcessorEditor::Content::Content (KeluAudioProcessor& p) : processor (p)
{
    setLookAndFeel (&look);
    warmth.setName ("warmth");
    addAndMakeVisible (warmth);
    warmthAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.apvts, "warmth", warmth);
    logo = juce::ImageCache::getFromMemory (BinaryData::tarnwicklogo_png, BinaryData::tarnwicklogo_pngSize);
}

KeluAudioProcessorEditor::Content::~Content()
{
    warmthAttachment.reset();
    setLookAndFeel (nullptr);
}

void KeluAudioProcessorEditor::Content::resized()
{
    warmth.setBounds (juce::Rectangle<int> (300, 300).withCentre ({ layoutWidth / 2, 390 }));
}

void KeluAudioProcessorEditor::Content::setTextScale (float scale)
{
    textScale = scale;
    look.textScale = scale;
    resized();
    repaint();
}

void KeluAudioProcessorEditor::Content::paint (juce::Graphics& g)
{
    const kelu::ScopedPaintTextScale scale (textScale);
    const auto bounds = getLocalBounds().toFloat();
    g.fillAll (juce::Colour (0xff1d2420));

    g.setColour (kelu::colours::paper);
    g.setFont (kelu::titleFont (96.0f));
    g.drawText ("KELU", bounds.withHeight (180.0f), juce::Justification::centred);

    if (logo.isValid())
    {
        const auto logoArea = juce::Rectangle<float> (0.0f, 0.0f, 256.0f, 64.0f)
                                  .withCentre ({ bounds.getCentreX(), bounds.getBottom() - 80.0f });
        g.drawImage (logo, logoArea, juce::RectanglePlacement::centred);
    }

    const float inDb = juce::Decibels::gainToDecibels (processor.meterValues.inputPeak.load(), -100.0f);
    const float outDb = juce::Decibels::gainToDecibels (processor.meterValues.outputPeak.load(), -100.0f);
    kelu::text (g, "IN " + juce::String (inDb, 1) + " dB    OUT " + juce::String (outDb, 1) + " dB",
                bounds.withTop (560.0f).withHeight (30.0f), 18.0f, kelu::colours::muted);
}
