// Sounds (the sound parameters as a "KELU_SOUND" tree), A/B compare slots and Vary.
#include "Numbers.h"
#include "PluginProcessor.h"

namespace
{
    const juce::Identifier soundType { "KELU_SOUND" };

    // Varied every time, with their span factor.
    const char* const always[] = { "warmth", "tone", "drive", "driveFocus", "lowGain", "midGain", "midFreq", "highGain",
                                   "threshold", "attack", "release", "ottTime", "ottUp", "resFocus", "airFreq", "width" };
    constexpr float warmthSpan = 0.6f, alwaysSpan = 1.0f;

    // Varied only while in use, that is while their magnitude is above the activity threshold.
    const char* const ifActive[] = { "compression", "ott", "resonance", "air", "motionAmount", "lfoDepth", "envDepth" };
    constexpr float ifActiveSpan = 0.8f, activityThreshold = 0.5f;
}

juce::ValueTree KeluAudioProcessor::captureSound() const
{
    juce::ValueTree sound (soundType);
    for (int k = 0; k < numParameters; ++k)
        if (kelu::isSoundParameter (k))
            sound.setProperty (ids[k], (double) rawValues[(size_t) k]->load(), nullptr);
    return sound;
}

void KeluAudioProcessor::applySound (const juce::ValueTree& sound)
{
    const juce::ScopedLock lock (hostLock);
    if (! sound.hasType (soundType))
        return;

    for (int k = 0; k < numParameters; ++k)
    {
        auto* param = apvts.getParameter (ids[k]);
        if (! kelu::isSoundParameter (k) || param == nullptr)
            continue;

        float value = param->convertFrom0to1 (param->getDefaultValue());
        if (const auto* stored = sound.getPropertyPointer (ids[k]))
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
    const juce::ScopedLock lock (hostLock);
    recordUndoStep(); // earlier changes stay in the step they belong to
    undoManager.beginNewTransaction ("A/B");
    slots[activeSlot] = captureSound();
    const int left = activeSlot;
    activeSlot = 1 - activeSlot;

    if (slots[activeSlot].isValid())
        applySound (slots[activeSlot]);
    else
        slots[activeSlot] = slots[left].createCopy();
}

void KeluAudioProcessor::copyActiveToOther()
{
    const juce::ScopedLock lock (hostLock);
    slots[activeSlot] = captureSound();
    slots[1 - activeSlot] = slots[activeSlot].createCopy();
}

void KeluAudioProcessor::varySound (float amount, juce::uint32 seed)
{
    const juce::ScopedLock lock (hostLock);
    juce::Random random ((juce::int64) seed);
    recordUndoStep(); // earlier changes stay in the step they belong to
    undoManager.beginNewTransaction ("Vary");
    amount = juce::jlimit (0.0f, 1.0f, std::isfinite (amount) ? amount : 0.0f);

    const auto nudge = [&] (juce::RangedAudioParameter& param, float span) {
        const float v = param.getValue();
        const float r = random.nextFloat();
        param.beginChangeGesture();
        param.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, (2.0f * r - 1.0f) * amount * span + v));
        param.endChangeGesture();
    };

    for (const auto* id : always)
        if (auto* param = apvts.getParameter (id))
            nudge (*param, juce::String (id) == "warmth" ? warmthSpan : alwaysSpan);

    for (const auto* id : ifActive)
    {
        auto* param = apvts.getParameter (id);
        if (param != nullptr && std::abs (apvts.getRawParameterValue (id)->load()) > activityThreshold)
            nudge (*param, ifActiveSpan);
    }

    // Now and then a different character, either of the two others with equal chance.
    if (random.nextFloat() < amount)
    {
        if (auto* character = apvts.getParameter ("character"))
        {
            const int c = (int) character->convertFrom0to1 (character->getValue());
            const int k = random.nextInt (2);
            character->beginChangeGesture();
            character->setValueNotifyingHost (character->convertTo0to1 ((float) ((c + 1 + k) % 3)));
            character->endChangeGesture();
        }
    }
    recordUndoStep();
}
