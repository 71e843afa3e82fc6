// Factory presets as the host's program list: applying one, and telling whether the
// current sound still matches the active preset.
#include "FactoryPresets.h"
#include "PluginProcessor.h"
#include "SteppedParameter.h"

namespace
{
    int clampPreset (int index) { return juce::jlimit (0, kelu::numFactoryPresets - 1, index); }

    constexpr float modifiedTolerance = 0.025f; // real units
}

juce::StringArray KeluAudioProcessor::presetNames()
{
    juce::StringArray names;
    for (const auto& preset : kelu::factoryPresets())
        names.add (preset.name);
    return names;
}

juce::String KeluAudioProcessor::presetCategory (int index)
{
    return kelu::factoryPresets()[clampPreset (index)].category;
}

void KeluAudioProcessor::applyPreset (int index)
{
    pendingProgram.store (-1); // a choice made here outranks an older one from the host
    loadPreset (index);
}

void KeluAudioProcessor::loadPreset (int index)
{
    const int i = clampPreset (index);
    {
        const juce::ScopedLock lock (hostLock);
        recordUndoStep(); // earlier changes stay in the step they belong to
        undoManager.beginNewTransaction ("Preset");
        userPresetActive = false;
        userPresetName.clear();

        const auto values = kelu::realValues (kelu::factoryPresets()[i].params);
        for (int k = 0; k < numParameters; ++k)
            if (kelu::isPresetParameter (k))
                setRealValue (k, values[(size_t) k]);

        recordUndoStep();
        currentProgram.exchange (i);
    }
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

bool KeluAudioProcessor::isPresetModified() const
{
    const juce::ScopedLock lock (hostLock);
    const auto current = currentRawValues();
    const auto changed = [&] (int k, float reference) {
        return std::abs (current[(size_t) k] - reference) > modifiedTolerance;
    };

    if (userPresetActive)
    {
        for (int k = 0; k < numParameters; ++k)
            if (kelu::isSoundParameter (k) && changed (k, userPresetValues[(size_t) k]))
                return true;
        return false;
    }

    const auto reference = kelu::realValues (kelu::factoryPresets()[clampPreset (currentProgram.load())].params);
    for (int k = 0; k < numParameters; ++k)
        if (kelu::isPresetParameter (k) && changed (k, reference[(size_t) k]))
            return true;
    return false;
}

juce::String KeluAudioProcessor::currentPresetName() const
{
    const juce::ScopedLock lock (hostLock);
    if (userPresetActive)
        return userPresetName;
    return kelu::factoryPresets()[clampPreset (currentProgram.load())].name;
}

int KeluAudioProcessor::getNumPrograms()
{
    return kelu::numFactoryPresets;
}

int KeluAudioProcessor::getCurrentProgram()
{
    // A host that has just asked for a program reads that program back.
    const int pending = pendingProgram.load();
    return pending >= 0 ? pending : currentProgram.load();
}

void KeluAudioProcessor::setCurrentProgram (int index)
{
    // Hosts call this on the audio thread, on their own threads, and while they restore a
    // session (around the state, in either order). Noting it is all that is safe everywhere;
    // the message thread applies it unless a state restored in the meantime voids it.
    pendingProgram.store (clampPreset (index));
}

void KeluAudioProcessor::handleHostRequests()
{
    // Every request is applied, the current program too: choosing it again is how a user
    // drops their edits. (The VST3 wrapper itself passes on only a program that differs from
    // the current one, so a host echoing back a restored state's program changes nothing.)
    const int program = pendingProgram.exchange (-1);
    if (program >= 0)
        loadPreset (program);

    // Under the lock, so that a state restored on a host thread comes wholly before or after:
    // an item announced from before a restore could otherwise reach the host after it.
    const juce::ScopedLock lock (hostLock);
    for (auto* stepped : steppedParameters)
    {
        if (stepped->takeSnapped())
        {
            stepped->beginChangeGesture();
            stepped->setValueNotifyingHost (stepped->getValue());
            stepped->endChangeGesture();
        }
    }
}

const juce::String KeluAudioProcessor::getProgramName (int index)
{
    return kelu::factoryPresets()[clampPreset (index)].name;
}
