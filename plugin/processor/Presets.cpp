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
    programRequest.drop(); // a choice made here outranks an older one from the host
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
    const int pending = programRequest.pending();
    return pending >= 0 ? pending : presetReference.program();
}

void KeluAudioProcessor::setCurrentProgram (int index)
{
    // Hosts call this on the audio thread, on their own threads, and while they restore a
    // session (around the state, in either order). A host that loads a preset from its own list
    // counts every parameter change it hears of after its call as the user's edit, so the preset
    // is applied before the call returns where that is safe: at once on the message thread, and
    // by the message thread while a host thread waits. An instance that has not played yet is
    // being set up: a host restoring a session sends the program before the state (Ardour does),
    // and hearing of the program's values then would make it keep them over the restored ones.
    // There, and on the audio thread, the request is only noted, for the timer; a state restored
    // in the meantime voids it.
    const auto ticket = programRequest.note (kelu::PresetReference::clampProgram (index));

    if (! hasPlayed() || isAudioThread())
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        if (! applyingHostRequests) // asked again while the host hears of the last one: the timer applies it
            handleHostRequests();
        return;
    }

    // Without a message thread, or with it held still by this thread, waiting would be in vain.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr
        || juce::MessageManager::existsAndIsLockedByCurrentThread())
        return;

    // Bounded: a message thread that waits for this host thread cannot hold it up for long; the
    // request is then applied when the message thread comes to it.
    triggerAsyncUpdate();
    programRequest.waitUntilSettled (ticket, programWaitMilliseconds);
}

const juce::String KeluAudioProcessor::getProgramName (int index)
{
    return kelu::PresetReference::factoryName (index);
}

void KeluAudioProcessor::handleHostRequests()
{
    JUCE_ASSERT_MESSAGE_THREAD
    const juce::ScopedValueSetter<bool> applying (applyingHostRequests, true);

    // Every request is applied, the current program too: choosing it again is how a user
    // drops their edits. (The VST3 wrapper itself passes on only a program that differs from
    // the current one, so a host echoing back a restored state's program changes nothing.)
    // All under the lock, so that a state restored on a host thread comes wholly before or
    // after: a request taken before a restore could otherwise be applied after it, over the
    // restored values, and an item announced from before a restore reach the host after it.
    kelu::HostProgramRequest::Taken request;
    {
        const juce::ScopedLock lock (hostLock);
        request = programRequest.take();
        if (request.program >= 0)
            setPresetValues (request.program);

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
    if (request.program >= 0)
        updateHostDisplay (ChangeDetails().withProgramChanged (true)); // outside the lock

    programRequest.settle (request.upTo); // the host has heard of every change by now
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
    const auto sound = kelu::readUserPreset (file); // from disk, before the lock: a host's thread may wait on it
    if (! sound.isValid())
        return false;

    const juce::ScopedLock lock (hostLock);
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
