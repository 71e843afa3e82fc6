// The content: for now the title, the maker's logo and the meters, in design units.
#include "Content.h"

#include "KeluBinaryData.h"
#include "PluginProcessor.h"

KeluAudioProcessorEditor::Content::Content (KeluAudioProcessor& p) : processor (p)
{
    setLookAndFeel (&look);
    logo = juce::ImageCache::getFromMemory (BinaryData::tarnwicklogo_png, BinaryData::tarnwicklogo_pngSize);
}

KeluAudioProcessorEditor::Content::~Content()
{
    setLookAndFeel (nullptr);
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
    g.drawText ("KELU", bounds.withTrimmedBottom (bounds.getHeight() * 0.3f), juce::Justification::centred);

    if (logo.isValid())
    {
        const auto logoArea = juce::Rectangle<float> (0.0f, 0.0f, 256.0f, 64.0f)
                                  .withCentre ({ bounds.getCentreX(), bounds.getBottom() - 80.0f });
        g.drawImage (logo, logoArea, juce::RectanglePlacement::centred);
    }

    const float inDb = juce::Decibels::gainToDecibels (processor.meterValues.inputPeak.load(), -100.0f);
    const float outDb = juce::Decibels::gainToDecibels (processor.meterValues.outputPeak.load(), -100.0f);
    kelu::text (g, "IN " + juce::String (inDb, 1) + " dB    OUT " + juce::String (outDb, 1) + " dB",
                bounds.withTop (bounds.getCentreY() + 40.0f).withHeight (30.0f), 18.0f, kelu::colours::muted);
}
