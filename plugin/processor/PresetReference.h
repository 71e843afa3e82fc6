// Which preset the current sound comes from: a factory preset (the host's program) or a user
// preset with the values it held, so the sound can be told apart from it once edited.
#pragma once

#include <array>
#include <atomic>

#include <juce_core/juce_core.h>

#include "KeluDSP.h"

namespace kelu
{

class PresetReference
{
public:
    using Values = std::array<float, numParameters>;

    static int clampProgram (int index) noexcept;
    static juce::StringArray factoryNames();
    static juce::String factoryName (int index);
    static juce::String factoryCategory (int index);
    static Values factoryValues (int index);

    // The current factory preset: readable on any thread.
    int program() const noexcept { return currentProgram.load(); }
    void setProgram (int index) noexcept { currentProgram.store (clampProgram (index)); }

    bool isUserActive() const noexcept { return userActive; }
    const juce::String& userName() const noexcept { return userPresetName; }
    const Values& userValues() const noexcept { return userPresetValues; }
    void setUser (const juce::String& name, const Values& values);
    void clearUser();

    // The name to show: the user preset's while one is active, else the factory preset's.
    juce::String name() const;

    // True when a parameter the active preset sets differs from it by more than a rounding.
    bool isModified (const Values& current) const;

private:
    std::atomic<int> currentProgram { 0 };
    bool userActive = false;
    juce::String userPresetName;
    Values userPresetValues {};
};

} // namespace kelu
