// KeluAudioProcessor: the host-facing plug-in object. Owns the parameters, the engine and
// the data the editor reads; runs the engine on each block.
#pragma once

#include <array>
#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

#include "KeluDSP.h"
#include "ParameterTable.h"

class KeluAudioProcessor : public juce::AudioProcessor
{
public:
    struct UiSettings
    {
        float scale = 0.85f;
        float textScale = 1.0f;
        bool reverseLink = true;
    };

    KeluAudioProcessor();
    ~KeluAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();
    kelu::Parameters parameters() const;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void reset() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    void render (juce::AudioBuffer<float>& buffer, bool bypassed);
    // The snapshot for one block: parameters, the host's tempo, position and transport, bypass.
    kelu::Parameters blockParameters (bool bypassed) const;

    juce::AudioProcessorParameter* getBypassParameter() const override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    double getTailLengthSeconds() const override { return 1.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    const juce::String getName() const override { return "KELU"; }

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    juce::UndoManager undoManager { 30000, 30 };
    juce::AudioProcessorValueTreeState apvts;
    std::array<std::atomic<float>, 6> meterValues {};
    kelu::VisualData visualData;
    std::atomic<int> currentProgram { 0 };

private:
    void clearMeters();

    kelu::Engine engine;
    juce::SpinLock uiLock;
    UiSettings uiSettings;
    std::array<std::atomic<float>*, numParameters> rawValues {};
    bool userPresetActive = false;
    juce::String userPresetName;
    std::array<float, numParameters> userPresetValues {};
    juce::ValueTree slots[2];
    int activeSlot = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeluAudioProcessor)
};
