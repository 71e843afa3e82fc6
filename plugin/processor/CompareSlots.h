// The A/B compare slots: two sounds, one of them active, and how they are saved in a state.
#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace kelu
{

// The type of a sound: the sound parameters as properties named by their ids.
inline const juce::Identifier soundType { "KELU_SOUND" };

class CompareSlots
{
public:
    int active() const noexcept { return activeSlot; }

    // A copy of slot 0 (A) or 1 (B); invalid while the slot is empty.
    juce::ValueTree slot (int index) const;

    // Keeps `current` in the active slot and makes the other one active. Returns the sound to
    // apply, or an invalid tree when the other slot was empty: it then starts as a copy.
    juce::ValueTree switchSlots (const juce::ValueTree& current);

    // Both slots hold `current`.
    void copyToBoth (const juce::ValueTree& current);

    // The active slot as "abActive" and each filled slot as a child with its "slot" number.
    void writeTo (juce::ValueTree& state) const;

    // The slots a stored state holds, each cut down to its finite sound parameters; the rest empty.
    void readFrom (const juce::ValueTree& stored);

private:
    juce::ValueTree slots[2];
    int activeSlot = 0;
};

} // namespace kelu
