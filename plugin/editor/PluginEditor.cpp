// The plug-in window: title, logo and meters on a plain background, freely resizable.
#include "PluginEditor.h"

#include "KeluBinaryData.h"
#include "PluginProcessor.h"

namespace
{
constexpr int designWidth = 1040, designHeight = 760; // the window's design space
}

KeluAudioProcessorEditor::KeluAudioProcessorEditor (KeluAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    titleTypeface = juce::Typeface::createSystemTypefaceFor (BinaryData::MichromaRegular_ttf,
                                                             (size_t) BinaryData::MichromaRegular_ttfSize);
    logo = juce::ImageCache::getFromMemory (BinaryData::tarnwicklogo_png, BinaryData::tarnwicklogo_pngSize);

    setResizable (true, true);
    setResizeLimits (designWidth / 2, designHeight / 2, designWidth * 2, designHeight * 2);
    getConstrainer()->setFixedAspectRatio ((double) designWidth / designHeight);
    setSize (juce::roundToInt (designWidth * 0.85), juce::roundToInt (designHeight * 0.85));
    startTimerHz (24);
}

KeluAudioProcessorEditor::~KeluAudioProcessorEditor() = default;

void KeluAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const float unit = bounds.getWidth() / (float) designWidth;

    g.fillAll (juce::Colour (0xff1d2420));

    g.setColour (juce::Colour (0xffe8e2d4));
    g.setFont (juce::Font (titleTypeface).withHeight (96.0f * unit));
    g.drawText ("KELU", bounds.withTrimmedBottom (bounds.getHeight() * 0.3f), juce::Justification::centred);

    if (logo.isValid())
    {
        const auto logoArea = juce::Rectangle<float> (0.0f, 0.0f, 256.0f * unit, 64.0f * unit)
                                  .withCentre ({ bounds.getCentreX(), bounds.getBottom() - 80.0f * unit });
        g.drawImage (logo, logoArea, juce::RectanglePlacement::centred);
    }

    const float inDb = juce::Decibels::gainToDecibels (processor.meterValues.inputPeak.load(), -100.0f);
    const float outDb = juce::Decibels::gainToDecibels (processor.meterValues.outputPeak.load(), -100.0f);
    g.setFont (juce::Font (18.0f * unit));
    g.setColour (juce::Colour (0xffa9b8a0));
    g.drawText ("IN " + juce::String (inDb, 1) + " dB    OUT " + juce::String (outDb, 1) + " dB",
                bounds.withTop (bounds.getCentreY() + 40.0f * unit).withHeight (30.0f * unit),
                juce::Justification::centred);
}
