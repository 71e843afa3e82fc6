// The 50 parameter ids in layout order, the main and switch parameters that are not in the
// definition tables, and where each parameter lives in a kelu::Parameters snapshot.
#pragma once

#include <array>

#include "KeluDSP.h"

inline constexpr int numParameters = 50;

inline constexpr const char* ids[numParameters] = {
    "warmth", "tone", "character", "mix", "output", "bypass", "motion", "palette",
    "drive", "lowGain", "midGain", "midFreq", "highGain",
    "compression", "threshold", "ratio", "attack", "release", "makeup",
    "ott", "ottTime", "ottUp", "ottLow", "ottMid", "ottHigh",
    "resonance", "resFocus", "resSensitivity", "resMaxCut", "resAttack", "resRelease", "air", "airFreq",
    "motionAmount", "width", "noise", "ceiling", "safety", "gainMatch", "delta",
    "driveFocus", "lfoShape", "lfoRate", "lfoDepth", "lfoTarget",
    "envAttack", "envRelease", "envSensitivity", "envDepth", "envTarget",
};

namespace kelu
{

// Layout positions by name, for tables written by hand (presets, tests).
namespace param
{
    enum Index : int
    {
        warmth, tone, character, mix, output, bypass, motion, palette,
        drive, lowGain, midGain, midFreq, highGain,
        compression, threshold, ratio, attack, release, makeup,
        ott, ottTime, ottUp, ottLow, ottMid, ottHigh,
        resonance, resFocus, resSensitivity, resMaxCut, resAttack, resRelease, air, airFreq,
        motionAmount, width, noise, ceiling, safety, gainMatch, delta,
        driveFocus, lfoShape, lfoRate, lfoDepth, lfoTarget,
        envAttack, envRelease, envSensitivity, envDepth, envTarget,
    };
}

inline constexpr int firstDetailIndex = param::drive;     // rows 8..36 come from detailControls
inline constexpr int firstExtraIndex = param::driveFocus; // rows 40..49 come from extraControls
inline constexpr int paletteIndex = param::palette;
inline constexpr int bypassIndex = param::bypass;

// A preset sets every parameter but palette, gain match and delta listen.
inline constexpr bool isPresetParameter (int index) noexcept
{
    return index != param::palette && index != param::gainMatch && index != param::delta;
}

// A sound (compare slot, user preset) holds the preset parameters without bypass.
inline constexpr bool isSoundParameter (int index) noexcept
{
    return isPresetParameter (index) && index != param::bypass;
}

// Parameters outside the definition tables: rows 0..7 and 37..39. A float has no label.
struct PlainParameterDef
{
    int index;
    const char* name;
    int version;
    float min, max, defaultValue; // bools: 0, 1, default; choices: 0, last item, default item
    const char* choices;          // null for float and bool; "|"-joined items for a choice
    bool isBool;
};

inline constexpr PlainParameterDef plainParameters[] = {
    { 0,  "Kelu",         1, 0.0f,    100.0f, 35.0f,  nullptr, false },
    { 1,  "Tone",         1, -100.0f, 100.0f, 0.0f,   nullptr, false },
    { 2,  "Character",    1, 0.0f,    2.0f,   0.0f,   "Velvet|Amber|Haze", false },
    { 3,  "Mix",          1, 0.0f,    100.0f, 100.0f, nullptr, false },
    { 4,  "Output",       1, -12.0f,  12.0f,  0.0f,   nullptr, false },
    { 5,  "Bypass",       1, 0.0f,    1.0f,   0.0f,   nullptr, true },
    { 6,  "Tape motion",  1, 0.0f,    1.0f,   1.0f,   nullptr, true },
    { 7,  "Palette",      1, 0.0f,    2.0f,   0.0f,   "Sage|Olive|Smoke", false },
    { 37, "Peak safety",  2, 0.0f,    1.0f,   1.0f,   nullptr, true },
    { 38, "Gain Match",   3, 0.0f,    1.0f,   1.0f,   nullptr, true },
    { 39, "Delta Listen", 3, 0.0f,    1.0f,   0.0f,   nullptr, true },
};

// Where each parameter lands in a snapshot; palette (row 7) has no member.
template <typename T>
struct SnapshotField
{
    int index;
    T Parameters::* member;
};

inline constexpr SnapshotField<float> snapshotFloats[] = {
    { 0, &Parameters::warmth }, { 1, &Parameters::tone }, { 3, &Parameters::mix },
    { 4, &Parameters::output }, { 40, &Parameters::driveFocus }, { 43, &Parameters::lfoDepth },
    { 45, &Parameters::envAttack }, { 46, &Parameters::envRelease },
    { 47, &Parameters::envSensitivity }, { 48, &Parameters::envDepth },
};

inline constexpr SnapshotField<int> snapshotInts[] = {
    { 2, &Parameters::character }, { 41, &Parameters::lfoShape }, { 42, &Parameters::lfoRate },
    { 44, &Parameters::lfoTarget }, { 49, &Parameters::envTarget },
};

inline constexpr SnapshotField<bool> snapshotBools[] = {
    { 5, &Parameters::bypass }, { 6, &Parameters::motion }, { 37, &Parameters::safety },
    { 38, &Parameters::gainMatch }, { 39, &Parameters::delta },
};

// The 50 real values of a snapshot in layout order; palette has no member and reads 0.
constexpr std::array<float, numParameters> realValues (const Parameters& p) noexcept
{
    std::array<float, numParameters> v {};
    for (const auto& f : snapshotFloats)
        v[(size_t) f.index] = p.*f.member;
    for (int i = 0; i < numDetailControls; ++i)
        v[(size_t) (firstDetailIndex + i)] = p.*detailMembers[i];
    for (const auto& f : snapshotInts)
        v[(size_t) f.index] = (float) (p.*f.member);
    for (const auto& f : snapshotBools)
        v[(size_t) f.index] = p.*f.member ? 1.0f : 0.0f;
    return v;
}

// Sets the member that carries parameter `index` from a real value (choices truncate,
// switches are on from 0.5).
constexpr void setRealValue (Parameters& p, int index, float value) noexcept
{
    for (const auto& f : snapshotFloats)
        if (f.index == index)
            p.*f.member = value;
    if (index >= firstDetailIndex && index < firstDetailIndex + numDetailControls)
        p.*detailMembers[index - firstDetailIndex] = value;
    for (const auto& f : snapshotInts)
        if (f.index == index)
            p.*f.member = (int) value;
    for (const auto& f : snapshotBools)
        if (f.index == index)
            p.*f.member = value >= 0.5f;
}

} // namespace kelu
