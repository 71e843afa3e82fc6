// KeluAudioProcessor: the host-facing plug-in object. Owns the parameters, the engine and
// the data the editor reads; runs the engine on each block.
#pragma once

#include <array>
#include <atomic>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "KeluDSP.h"
#include "CompareSlots.h"
#include "HostProgramRequest.h"
#include "PresetReference.h"
#include "SteppedParameter.h"
#include "UiSettings.h"

// Threads, and who may call what:
// - Audio thread: the block step (`render`, `processBlock`, `processBlockBypassed`) and
//   `parameters`. It takes no lock and allocates nothing.
// - Any thread: the host's program and state calls (`setCurrentProgram`, `getCurrentProgram`,
//   `getStateInformation`, `setStateInformation`), the interface settings, and the const
//   readers. A program change asked for by the host is applied on the message thread
//   (`handleHostRequests`) unless a state restored before then makes it void. Once the instance
//   plays, that happens at once when the host asks there and while the host's call waits when it
//   asks on another thread of its own; asked on the audio thread, or before the instance has
//   played (while a host sets it up), it is only noted, for the processor's timer.
// - Message thread only (asserted in debug builds): every operation that changes the sound, the
//   presets, the compare slots or the undo history.
// Everything that reads or writes the compare slots, the preset reference, the undo history or
// the parameter tree's state holds `hostLock`, so a host may save and restore the state on its
// own thread while the message thread runs the editor and the parameter tree's timer.
class KeluAudioProcessor : public juce::AudioProcessor, private juce::Timer, private juce::AsyncUpdater
{
public:
    using UiSettings = kelu::UiSettings;

    // The interface settings come from and are kept in `settingsFile`: the user's file unless a
    // tool or test hands in another.
    explicit KeluAudioProcessor (kelu::UiSettingsFile& settingsFile = kelu::UiSettingsFile::user());
    ~KeluAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();
    kelu::Parameters parameters() const;
    // One parameter's raw value (real units, item index, 0 or 1), named by its kelu::param index.
    float rawValue (kelu::param::Index k) const noexcept { return rawValues[(size_t) k]->load (std::memory_order_relaxed); }
    // One parameter, named by its kelu::param index, for the editor's controls to bind to.
    juce::RangedAudioParameter& parameter (kelu::param::Index k) const noexcept { return *parameterObjects[(size_t) k]; }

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
    // True when `setStateInformation` would take this data rather than ignore it.
    static bool isAcceptedState (const void* data, int sizeInBytes);

    // Message-thread work that hosts ask for on other threads: a pending program change, and
    // telling the host the item a switch or choice took when it was given a value between two.
    // Runs on the processor's timer; call it directly to run it at once.
    void handleHostRequests();

    // How long a host thread that asks for a program waits for the message thread to apply it.
    static constexpr int programWaitMilliseconds = 200;

    // Factory presets.
    static juce::StringArray presetNames();
    static juce::String presetCategory (int index);
    void applyPreset (int index);
    bool isPresetModified() const;
    juce::String currentPresetName() const;

    // Sounds: A/B compare and Vary.
    juce::ValueTree captureSound() const;
    void applySound (const juce::ValueTree& sound);
    void switchAB();
    void copyActiveToOther();
    void varySound (float amount, juce::uint32 seed);
    int getActiveSlot() const;
    juce::ValueTree getSlot (int index) const; // a copy; invalid while empty

    // What the editor's header row shows, read together under the lock once.
    struct HeaderStatus
    {
        juce::String presetName;
        bool presetModified = false, canUndo = false, canRedo = false;
        int activeSlot = 0;
    };
    HeaderStatus getHeaderStatus() const;

    // User presets.
    static juce::File userPresetFolder();
    static juce::Array<juce::File> userPresetFiles();
    bool saveUserPreset (const juce::String& name);
    bool loadUserPreset (const juce::File& file);
    bool deleteUserPreset (const juce::File& file);
    bool isUserPresetActive() const;
    juce::String getUserPresetName() const;                       // empty when none is active
    std::array<float, numParameters> getUserPresetValues() const; // what the active user preset held

    // Undo history: every parameter change is recorded; the processor's operations each open a
    // step of their own, and the editor opens one on every mouse press.
    bool canUndo() const;
    bool canRedo() const;
    juce::String getUndoDescription() const; // of the step an undo would take back
    bool undo();
    bool redo();
    void beginUndoStep(); // a gesture starts: what it changes from now on, its press included, is one step
    void endUndoStep();   // a gesture ended: its last changes join its step

    // Interface settings.
    static float effectiveTextScale (const UiSettings& settings) { return kelu::effectiveTextScale (settings); }
    UiSettings getUiSettings() const;
    void setUiSettings (const UiSettings& settings, bool persist);

private:
    std::unique_ptr<juce::MessageManagerLock> teardownLock; // first member: released last, see the destructor
    juce::UndoManager undoManager { 30000, 30 };            // built before the parameter tree that records into it

public:
    juce::AudioProcessorValueTreeState apvts;
    kelu::MeterValues meterValues; // written by the audio thread after every block
    kelu::VisualData visualData;   // written by the engine on the audio thread

private:
    void timerCallback() override { handleHostRequests(); }
    void handleAsyncUpdate() override { handleHostRequests(); }
    bool hasPlayed() const noexcept { return audioThread.load (std::memory_order_relaxed) != nullptr; }
    bool isAudioThread() const noexcept; // may be: a program asked for here is only noted
    void loadPreset (int index);         // applyPreset without touching a pending request
    void setPresetValues (int index);    // loadPreset's changes, with hostLock held
    void clearMeters();
    void setRealValue (int index, float value); // one gesture, host notified
    void recordUndoStep();                      // puts pending changes into the open transaction
    std::array<float, numParameters> currentRawValues() const;

    kelu::Engine engine;
    mutable juce::CriticalSection hostLock;             // never taken on the audio thread
    kelu::HostProgramRequest programRequest;            // asked for by the host, not yet applied
    bool applyingHostRequests = false;                  // message thread only
    std::atomic<juce::Thread::ThreadID> audioThread {}; // the thread of the last block; null before the first
    kelu::PresetReference presetReference;
    kelu::CompareSlots compareSlots;
    kelu::UiSettingsStore uiSettings;
    kelu::UiSettingsFile& uiSettingsFile;
    std::array<std::atomic<float>*, numParameters> rawValues {};
    std::array<juce::RangedAudioParameter*, numParameters> parameterObjects {};
    juce::AudioProcessorParameter* bypassParameter = nullptr;
    std::vector<kelu::SteppedParameter*> steppedParameters; // the switches and choices

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeluAudioProcessor)
};
