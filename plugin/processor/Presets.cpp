// The processor's preset operations: factory presets (also the host's program list) and
// user presets, each applied as one undo step, and the modified test against the active one.
#include "FactoryPresets.h"
#include "PluginProcessor.h"
#include "UserPresetFiles.h"

juce::StringArray KeluAudioProcessor::presetNames()
{
    return kelu::PresetReference::factoryNames();
}

juce::String KeluAudioProcessor::presetCategory (int index)
{
    return kelu::PresetReference::factoryCategory (index);
}

void KeluAudioProcessor::applyPreset (int index)
{
    pendingProgram.store (-1); // a choice made here outranks an older one from the host
    loadPreset (index);
}

void KeluAudioProcessor::loadPreset (int index)
{
    JUCE_ASSERT_MESSAGE_THREAD
    {
        const juce::ScopedLock lock (hostLock);
        setPresetValues (index);
    }
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

void KeluAudioProcessor::setPresetValues (int index)
{
    const int program = kelu::PresetReference::clampProgram (index);
    recordUndoStep(); // earlier changes stay in the step they belong to
    undoManager.beginNewTransaction ("Preset");
    presetReference.clearUser();

    const auto values = kelu::PresetReference::factoryValues (program);
    for (int k = 0; k < numParameters; ++k)
        if (kelu::isPresetParameter (k))
            setRealValue (k, values[(size_t) k]);

    recordUndoStep();
    presetReference.setProgram (program);
}

bool KeluAudioProcessor::isPresetModified() const
{
    const juce::ScopedLock lock (hostLock);
    return presetReference.isModified (currentRawValues());
}

juce::String KeluAudioProcessor::currentPresetName() const
{
    const juce::ScopedLock lock (hostLock);
    return presetReference.name();
}

int KeluAudioProcessor::getNumPrograms()
{
    return kelu::numFactoryPresets;
}

int KeluAudioProcessor::getCurrentProgram()
{
    // A host that has just asked for a program reads that program back.
    const int pending = pendingProgram.load();
    return pending >= 0 ? pending : presetReference.program();
}

void KeluAudioProcessor::setCurrentProgram (int index)
{
    // Hosts call this on the audio thread, on their own threads, and while they restore a
    // session (around the state, in either order). Noting it is all that is safe everywhere;
    // the message thread applies it unless a state restored in the meantime voids it.
    pendingProgram.store (kelu::PresetReference::clampProgram (index));
}

const juce::String KeluAudioProcessor::getProgramName (int index)
{
    return kelu::PresetReference::factoryName (index);
}

void KeluAudioProcessor::handleHostRequests()
{
    JUCE_ASSERT_MESSAGE_THREAD
    // Every request is applied, the current program too: choosing it again is how a user
    // drops their edits. (The VST3 wrapper itself passes on only a program that differs from
    // the current one, so a host echoing back a restored state's program changes nothing.)
    // All under the lock, so that a state restored on a host thread comes wholly before or
    // after: a request taken before a restore could otherwise be applied after it, over the
    // restored values, and an item announced from before a restore reach the host after it.
    bool programChanged = false;
    {
        const juce::ScopedLock lock (hostLock);
        const int program = pendingProgram.exchange (-1);
        if (program >= 0)
        {
            setPresetValues (program);
            programChanged = true;
        }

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
    if (programChanged)
        updateHostDisplay (ChangeDetails().withProgramChanged (true)); // outside the lock
}

juce::File KeluAudioProcessor::userPresetFolder()
{
    return kelu::userPresetFolder();
}

juce::Array<juce::File> KeluAudioProcessor::userPresetFiles()
{
    return kelu::userPresetFiles();
}

bool KeluAudioProcessor::saveUserPreset (const juce::String& name)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const juce::ScopedLock lock (hostLock);
    const auto file = kelu::writeUserPreset (name, captureSound());
    if (file == juce::File())
        return false;

    presetReference.setUser (file.getFileNameWithoutExtension(), currentRawValues());
    return true;
}

bool KeluAudioProcessor::loadUserPreset (const juce::File& file)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const juce::ScopedLock lock (hostLock);
    const auto sound = kelu::readUserPreset (file);
    if (! sound.isValid())
        return false;

    recordUndoStep(); // earlier changes stay in the step they belong to
    undoManager.beginNewTransaction ("User preset");
    applySound (sound);
    presetReference.setUser (file.getFileNameWithoutExtension(), currentRawValues());
    return true;
}

bool KeluAudioProcessor::deleteUserPreset (const juce::File& file)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const juce::ScopedLock lock (hostLock);
    if (! kelu::trashUserPreset (file))
        return false; // the preset stays, and so does the reference to it

    if (presetReference.isUserActive() && file.getFileNameWithoutExtension() == presetReference.userName())
        presetReference.clearUser();
    return true;
}

bool KeluAudioProcessor::isUserPresetActive() const
{
    const juce::ScopedLock lock (hostLock);
    return presetReference.isUserActive();
}

juce::String KeluAudioProcessor::getUserPresetName() const
{
    const juce::ScopedLock lock (hostLock);
    return presetReference.isUserActive() ? presetReference.userName() : juce::String();
}

std::array<float, numParameters> KeluAudioProcessor::getUserPresetValues() const
{
    const juce::ScopedLock lock (hostLock);
    return presetReference.userValues();
}
