// What is derived from the parameter table: the ids in layout order and the mapping between
// real values and a snapshot.
#pragma once

#include <array>

#include "ParameterTable.h"

namespace kelu
{

namespace detail
{
    constexpr auto makeIds() noexcept
    {
        std::array<const char*, numParameters> v {};
        for (size_t k = 0; k < v.size(); ++k)
            v[k] = parameterTable[k].id;
        return v;
    }
} // namespace detail

// A preset sets every parameter but palette, gain match and delta listen.
constexpr bool isPresetParameter (int index) noexcept
{
    return parameterTable[index].scope != Scope::session;
}

// A sound (compare slot, user preset) holds the preset parameters without bypass.
constexpr bool isSoundParameter (int index) noexcept
{
    return parameterTable[index].scope == Scope::sound;
}

// The real value of a snapshot's member for a row; the palette has none and reads 0.
constexpr float realValue (const Parameters& p, const ParameterDef& row) noexcept
{
    if (row.member.real != nullptr)
        return p.*row.member.real;
    if (row.member.choice != nullptr)
        return (float) (p.*row.member.choice);
    if (row.member.toggle != nullptr)
        return p.*row.member.toggle ? 1.0f : 0.0f;
    return 0.0f;
}

// The 50 real values of a snapshot in layout order.
constexpr std::array<float, numParameters> realValues (const Parameters& p) noexcept
{
    std::array<float, numParameters> v {};
    for (size_t k = 0; k < v.size(); ++k)
        v[k] = realValue (p, parameterTable[k]);
    return v;
}

// A default snapshot holds every parameter's default, but for gain match, which a snapshot
// leaves off until the parameter says otherwise.
constexpr bool snapshotDefaultsAgree() noexcept
{
    const auto values = realValues (Parameters {});
    for (size_t k = 0; k < values.size(); ++k)
    {
        const auto& row = parameterTable[k];
        const bool hasMember = row.member.real != nullptr || row.member.choice != nullptr || row.member.toggle != nullptr;
        if (hasMember && row.index != param::gainMatch && values[k] != row.defaultValue)
            return false;
    }
    return true;
}

static_assert (snapshotDefaultsAgree(), "kelu::Parameters defaults must be the parameter table's defaults");

// Sets the member that carries parameter `index` from a real value (choices truncate toward
// zero, a value that is not finite gives item 0; switches are on from 0.5).
constexpr void setRealValue (Parameters& p, int index, float value) noexcept
{
    const auto& member = parameterTable[index].member;
    if (member.real != nullptr)
        p.*member.real = value;
    if (member.choice != nullptr)
        p.*member.choice = value == value && value > -2.0e9f && value < 2.0e9f ? (int) value : 0;
    if (member.toggle != nullptr)
        p.*member.toggle = value >= 0.5f;
}

} // namespace kelu

// The 50 parameter ids in layout order: what hosts store.
inline constexpr auto ids = kelu::detail::makeIds();
using kelu::numParameters;
