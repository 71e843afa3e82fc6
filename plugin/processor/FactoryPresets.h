// The 62 built-in sounds: constant rows of kelu::Parameters with a name and a menu category.
#pragma once

#include <initializer_list>

#include "KeluDSP.h"

namespace kelu
{

struct Preset
{
    const char* name;
    const char* category;
    Parameters params;
};

inline constexpr int numFactoryPresets = 62;

// The table, in program order.
const Preset (&factoryPresets())[numFactoryPresets];

// A row is written as the values that differ from the parameter defaults, by layout position.
struct PresetValue
{
    int index;
    float value;
};

constexpr Parameters presetRow (std::initializer_list<PresetValue> values) noexcept
{
    Parameters p; // defaults: bypass off, tape motion on, safety on, gain match and delta off
    for (const auto& v : values)
        setRealValue (p, v.index, v.value);
    return p;
}

} // namespace kelu
