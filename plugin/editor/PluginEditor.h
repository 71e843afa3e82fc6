// KeluAudioProcessorEditor: the plug-in window. For now a resizable window with the title,
// the maker's logo and the current meter readings.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class KeluAudioProcessor;

class KeluAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    explicit KeluAudioProcessorEditor (KeluAudioProcessor&);
    ~KeluAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;

private:
    void timerCallback() override { repaint(); }

    KeluAudioProcessor& processor;
    juce::Typeface::Ptr titleTypeface;
    juce::Image logo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeluAudioProcessorEditor)
};
