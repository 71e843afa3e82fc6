// The A/B compare slots: switching, copying, and their part of the saved state.
#include "CompareSlots.h"

#include "KeluDSP.h"
#include "Numbers.h"

namespace kelu
{

namespace
{
    // A compare slot as the plug-in uses it: the sound parameters that hold finite numbers, and
    // its slot number. Anything else a foreign state carries is left out, so that whatever the
    // plug-in writes back stays small and loads again.
    juce::ValueTree cleanSlot (const juce::ValueTree& stored, int slot)
    {
        juce::ValueTree sound (soundType);
        for (int k = 0; k < numParameters; ++k)
        {
            const auto* value = isSoundParameter (k) ? stored.getPropertyPointer (ids[(size_t) k]) : nullptr;
            if (value == nullptr)
                continue;
            const double v = toNumber (*value);
            if (std::isfinite (v))
                sound.setProperty (ids[(size_t) k], v, nullptr);
        }
        sound.setProperty ("slot", slot, nullptr);
        return sound;
    }
} // namespace

juce::ValueTree CompareSlots::slot (int index) const
{
    return index == 0 || index == 1 ? slots[index].createCopy() : juce::ValueTree();
}

juce::ValueTree CompareSlots::switchSlots (const juce::ValueTree& current)
{
    slots[activeSlot] = current;
    const int left = activeSlot;
    activeSlot = 1 - activeSlot;

    if (slots[activeSlot].isValid())
        return slots[activeSlot];
    slots[activeSlot] = slots[left].createCopy();
    return {};
}

void CompareSlots::copyToBoth (const juce::ValueTree& current)
{
    slots[activeSlot] = current;
    slots[1 - activeSlot] = current.createCopy();
}

void CompareSlots::writeTo (juce::ValueTree& state) const
{
    state.setProperty ("abActive", activeSlot, nullptr);
    for (int index = 0; index < 2; ++index)
    {
        if (slots[index].isValid())
        {
            auto copy = slots[index].createCopy();
            copy.setProperty ("slot", index, nullptr);
            state.appendChild (copy, nullptr);
        }
    }
}

void CompareSlots::readFrom (const juce::ValueTree& stored)
{
    slots[0] = slots[1] = juce::ValueTree();
    activeSlot = (int) stored.getProperty ("abActive", 0) > 0 ? 1 : 0;
    for (const auto& child : stored)
    {
        if (! child.hasType (soundType))
            continue;
        const int index = child.getProperty ("slot", -1);
        if (index == 0 || index == 1)
            slots[index] = cleanSlot (child, index);
    }
}

} // namespace kelu
