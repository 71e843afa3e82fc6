// The preset reference: factory preset lookups, the user preset reference and the modified test.
#include "PresetReference.h"

#include "FactoryPresets.h"

namespace kelu
{

namespace
{
    constexpr float modifiedTolerance = 0.025f; // real units: more than a displayed rounding
}

// An index past either end picks the nearest preset, so -1 gives 0 and the table lookups below
// stay in range.
int PresetReference::clampProgram (int index) noexcept
{
    return juce::jlimit (0, numFactoryPresets - 1, index);
}

juce::StringArray PresetReference::factoryNames()
{
    juce::StringArray names;
    for (const auto& preset : factoryPresets())
        names.add (preset.name);
    return names;
}

juce::String PresetReference::factoryName (int index)
{
    return factoryPresets()[clampProgram (index)].name;
}

juce::String PresetReference::factoryCategory (int index)
{
    return factoryPresets()[clampProgram (index)].category;
}

PresetReference::Values PresetReference::factoryValues (int index)
{
    return realValues (factoryPresets()[clampProgram (index)].params);
}

// The factory program number is left as it is, so `clearUser` falls back to that preset.
void PresetReference::setUser (const juce::String& name, const Values& values)
{
    userActive = true;
    userPresetName = name;
    userPresetValues = values;
}

void PresetReference::clearUser()
{
    // The old values stay stored, but `isModified` reads them only while the flag is set.
    userActive = false;
    userPresetName.clear();
}

juce::String PresetReference::name() const
{
    return userActive ? userPresetName : factoryName (program());
}

bool PresetReference::isModified (const Values& current) const
{
    const auto reference = userActive ? userPresetValues : factoryValues (program());
    for (int k = 0; k < numParameters; ++k)
    {
        // A parameter outside the active preset's own set can change without marking it as
        // modified.
        const bool compared = userActive ? isSoundParameter (k) : isPresetParameter (k);
        // The difference is in real units and must exceed the tolerance: 1.00 to 1.02 counts as
        // unchanged, 1.00 to 1.03 as modified.
        if (compared && std::abs (current[(size_t) k] - reference[(size_t) k]) > modifiedTolerance)
            return true;
    }
    return false;
}

} // namespace kelu
