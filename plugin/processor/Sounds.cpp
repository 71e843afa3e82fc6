// The processor's sound operations: capturing and applying a sound, the A/B compare slots,
// Vary, and the undo history they record into.
#include "Numbers.h"
#include "PluginProcessor.h"
#include "Vary.h"

juce::ValueTree KeluAudioProcessor::captureSound() const
{
    juce::ValueTree sound (kelu::soundType);
    for (int k = 0; k < numParameters; ++k)
        if (kelu::isSoundParameter (k))
            sound.setProperty (ids[(size_t) k], (double) rawValues[(size_t) k]->load(), nullptr);
    return sound;
}

void KeluAudioProcessor::applySound (const juce::ValueTree& sound)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const juce::ScopedLock lock (hostLock);
    if (! sound.hasType (kelu::soundType))
        return;

    for (int k = 0; k < numParameters; ++k)
    {
        auto* param = apvts.getParameter (ids[(size_t) k]);
        if (! kelu::isSoundParameter (k) || param == nullptr)
            continue;

        float value = param->convertFrom0to1 (param->getDefaultValue());
        if (const auto* stored = sound.getPropertyPointer (ids[(size_t) k]))
        {
            const auto v = (float) kelu::toNumber (*stored);
            if (std::isfinite (v))
                value = v;
        }
        setRealValue (k, value);
    }
    recordUndoStep();
}

void KeluAudioProcessor::switchAB()
{
    JUCE_ASSERT_MESSAGE_THREAD
    const juce::ScopedLock lock (hostLock);
    recordUndoStep(); // earlier changes stay in the step they belong to
    undoManager.beginNewTransaction ("A/B");
    const auto sound = compareSlots.switchSlots (captureSound());
    if (sound.isValid())
        applySound (sound);
}

void KeluAudioProcessor::copyActiveToOther()
{
    JUCE_ASSERT_MESSAGE_THREAD
    const juce::ScopedLock lock (hostLock);
    compareSlots.copyToBoth (captureSound());
}

int KeluAudioProcessor::getActiveSlot() const
{
    const juce::ScopedLock lock (hostLock);
    return compareSlots.active();
}

KeluAudioProcessor::HeaderStatus KeluAudioProcessor::getHeaderStatus() const
{
    const juce::ScopedLock lock (hostLock);
    return { presetReference.name(), presetReference.isModified (currentRawValues()), undoManager.canUndo(), undoManager.canRedo(),
             compareSlots.active() };
}

juce::ValueTree KeluAudioProcessor::getSlot (int index) const
{
    const juce::ScopedLock lock (hostLock);
    return compareSlots.slot (index);
}

void KeluAudioProcessor::varySound (float amount, juce::uint32 seed)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const juce::ScopedLock lock (hostLock);
    recordUndoStep(); // earlier changes stay in the step they belong to
    undoManager.beginNewTransaction ("Vary");
    kelu::varySound (apvts, amount, seed);
    recordUndoStep();
}

bool KeluAudioProcessor::canUndo() const
{
    const juce::ScopedLock lock (hostLock);
    return undoManager.canUndo();
}

bool KeluAudioProcessor::canRedo() const
{
    const juce::ScopedLock lock (hostLock);
    return undoManager.canRedo();
}

juce::String KeluAudioProcessor::getUndoDescription() const
{
    const juce::ScopedLock lock (hostLock);
    return undoManager.getUndoDescription();
}

bool KeluAudioProcessor::undo()
{
    JUCE_ASSERT_MESSAGE_THREAD
    const juce::ScopedLock lock (hostLock);
    recordUndoStep();
    return undoManager.undo();
}

bool KeluAudioProcessor::redo()
{
    JUCE_ASSERT_MESSAGE_THREAD
    const juce::ScopedLock lock (hostLock);
    return undoManager.redo();
}

void KeluAudioProcessor::beginUndoStep()
{
    JUCE_ASSERT_MESSAGE_THREAD
    const juce::ScopedLock lock (hostLock);
    // The step opens before what is pending is recorded: a control that takes a value on the
    // press itself (a linear slider jumps to the click) has changed it already, and that change
    // belongs to the new step. What came before was recorded when the last gesture ended.
    undoManager.beginNewTransaction();
    recordUndoStep();
}

void KeluAudioProcessor::endUndoStep()
{
    JUCE_ASSERT_MESSAGE_THREAD
    const juce::ScopedLock lock (hostLock);
    recordUndoStep();
}
