// The one table of the 50 parameters: one constant row each, in layout order, carrying
// everything known about it. The ids, the snapshot mapping (ParameterViews.h), the engine's
// clamping and the advanced page's cards are all derived from these rows.
#pragma once

#include "Frame.h"
#include "Parameters.h"

namespace kelu
{

// Layout positions by name, for tables written by hand (presets, tests). Row i of
// parameterTable is parameter i; a static check below holds the two in step.
namespace param
{
    // clang-format off
    enum Index : int
    {
        // The enumerators count up from 0 without gaps, so the order here is the layout order:
        // tone is 1, drive is 8, envTarget is 49. Inserting or moving a name shifts each one after
        // it, and the rows of parameterTable must move the same way. The enum is unscoped, so a
        // name converts to int by itself and can index the table or be passed to isPresetParameter
        // and setRealValue as it is.
        warmth, tone, character, mix, output, bypass, motion, palette,
        drive, lowGain, midGain, midFreq, highGain,
        compression, threshold, ratio, attack, release, makeup,
        ott, ottTime, ottUp, ottLow, ottMid, ottHigh,
        resonance, resFocus, resSensitivity, resMaxCut, resAttack, resRelease, air, airFreq,
        motionAmount, width, noise, ceiling, safety, gainMatch, delta,
        driveFocus, lfoShape, lfoRate, lfoDepth, lfoTarget,
        envAttack, envRelease, envSensitivity, envDepth, envTarget,
    };
    // clang-format on
} // namespace param

// Sizes parameterTable as well as the id and value arrays in ParameterViews.h. A row beyond this
// count does not compile. A missing one leaves a zeroed last row, whose index 0 does not match its
// position, so the static check below fails.
inline constexpr int numParameters = 50;

// The kind fixes which pointer of SnapshotMember a row must fill, and whether it may have an item
// list or a frame member. realValue and setRealValue do not look at the kind but at which pointer
// is set, so the two must agree; rowsAreConsistent holds them together.
enum class Kind
{
    real,   // a float with a range
    // As a real value it reads 0 or 1, and is set by comparing with 0.5: 0.49 is off, 0.5 is on.
    toggle, // a switch: off or on
    // The real value is the item's index. Setting truncates it, so 2.9 gives item 2, and does not
    // bound it by the row's max.
    choice, // one of a list of items
};

// Which table a row belongs to: the main panel's parameters, the detail controls (the
// advanced page's floats added in the second version) or the extra controls (the fourth).
enum class Section
{
    // Not the same as the first version: safety (version hint 2), gainMatch and delta (both 3) are
    // here too, so the section can't be told from the version. These rows have group::none.
    main,
    // Floats only, each with a group and a unit.
    detail,
    // Floats and choices mixed, each with a group; code that walks this section has to look at the
    // kind.
    extra,
};

// What a parameter belongs to: the sound (compare slots, user presets, factory presets), the
// factory presets only (bypass), or the session alone (palette, gain match, delta listen).
enum class Scope
{
    // The narrowest set: isSoundParameter and isPresetParameter are both true for it.
    sound,
    // Passes isPresetParameter but not isSoundParameter, so a factory preset sets it while a
    // compare slot or user preset leaves it alone.
    preset,
    // Fails both tests. The row may still have a snapshot member, as gainMatch and delta do; a
    // choice with this scope may go without one, as the palette does.
    session,
};

// The advanced page's groups; main-panel parameters have none.
namespace group
{
    // Groups count from 0, so -1 can't be taken for one of them. These are plain ints, and some
    // names exist in param as well: group::drive is 0 but param::drive is 8, and either would
    // compile in a row's group column, so keep the qualifier right.
    inline constexpr int none = -1, drive = 0, comp = 1, multiband = 2, clarity = 3, stereo = 4, mod = 5;
}

// The snapshot member that carries a parameter: a float, a choice index or a switch.
struct SnapshotMember
{
    // At most one of the three pointers is set, since each constructor fills just its own. Readers
    // test them for null to learn how the value is held.
    float Parameters::*real = nullptr;
    int Parameters::*choice = nullptr;
    bool Parameters::*toggle = nullptr;

    // Leaves all three null, which is what {} in the palette's row gives: realValue then returns 0
    // and setRealValue writes nothing.
    constexpr SnapshotMember() = default;
    // The three converting constructors are implicit so that a row can name the member directly,
    // and the member's type picks the slot: &Parameters::character points to an int and lands in
    // choice. If a member's type changes in Parameters, its row fills another slot and fails the
    // static check until its kind follows. A bare nullptr would be ambiguous between the three, so
    // a row without a member needs {}.
    constexpr SnapshotMember (float Parameters::*m) : real (m) {}
    constexpr SnapshotMember (int Parameters::*m) : choice (m) {}
    constexpr SnapshotMember (bool Parameters::*m) : toggle (m) {}
};

// An aggregate filled by position: the order of the fields is the order of the table's columns, so
// a field added or moved here must be added or moved in each row too.
struct ParameterDef
{
    // Repeats the row's position, so that a row out of place is caught at compile time rather than
    // read as another parameter.
    param::Index index;
    // makeIds copies these pointers in row order, so a param::Index also finds its id in the ids
    // array.
    const char* id; // what hosts store: never changes
    const char* name;
    int version; // the version hint the parameter was added with
    Kind kind;
    Section section;
    // Both ends belong to the range, and min must be below max. For a choice, max is the item
    // count less one: three characters give 2, ten targets give 9. The static check does not count
    // the items, so a longer list needs a new max by hand.
    float min, max;     // switches 0..1; choices 0..last item
    // Must lie within min..max and, where the row has a snapshot member, equal that member's
    // initial value in Parameters exactly; gainMatch alone is exempt. ParameterViews.h checks this
    // at compile time, so a default is changed in both places.
    float defaultValue; // a choice's default item index
    float skew;         // of a float's range, whose interval is always 0.01
    // Null and "" are different here: the main panel's floats have null, so test for it before
    // reading the text.
    const char* unit;   // a float's label; null: none; choices and switches ""
    int group;
    // The position in the list is the value: in "Velvet|Amber|Haze", Amber is 1. An item can't
    // contain "|" itself.
    const char* choices; // a choice's items joined by "|"; null otherwise
    Scope scope;
    SnapshotMember member;  // none for the palette, which the engine never sees
    // Null for floats without such a frame member, such as warmth, tone, mix and envAttack, and
    // for choices and switches, where the static check demands it.
    float Frame::*smoothed; // the frame member that carries the value clamped to the range, if any
};

// Item lists of the choices.
inline constexpr const char* characterItems = "Velvet|Amber|Haze";
inline constexpr const char* paletteItems = "Sage|Olive|Smoke";
// The default index 5 is Pump. Inserting an item before it would turn both the default and any
// index already kept into another shape.
inline constexpr const char* lfoShapeItems = "Sine|Triangle|Saw Up|Saw Down|Square|Pump|Random";
// The default index 3 is 1/4.
inline constexpr const char* lfoRateItems = "1/32|1/16|1/8|1/4|1/2|1 Bar|2 Bars|4 Bars";
// Shared by lfoTarget and envTarget, so a change here affects both rows, their max of 9 and their
// defaults: 9 is Volume for the LFO, 0 is Kelu for the envelope.
inline constexpr const char* targetItems = "Kelu|Drive|Tone|Comp|Multiband|De-Resonate|Air|Width|Mix|Volume";

// clang-format off
inline constexpr ParameterDef parameterTable[numParameters] = {
    // index                 id                name               ver kind          section          min      max       default  skew   unit     group             choices         scope           snapshot member              frame member
    { param::warmth,         "warmth",         "Kelu",            1, Kind::real,   Section::main,   0.0f,    100.0f,   35.0f,   1.0f,  nullptr, group::none,      nullptr,        Scope::sound,   &Parameters::warmth,         nullptr },
    { param::tone,           "tone",           "Tone",            1, Kind::real,   Section::main,   -100.0f, 100.0f,   0.0f,    1.0f,  nullptr, group::none,      nullptr,        Scope::sound,   &Parameters::tone,           nullptr },
    { param::character,      "character",      "Character",       1, Kind::choice, Section::main,   0.0f,    2.0f,     0.0f,    1.0f,  "",      group::none,      characterItems, Scope::sound,   &Parameters::character,      nullptr },
    { param::mix,            "mix",            "Mix",             1, Kind::real,   Section::main,   0.0f,    100.0f,   100.0f,  1.0f,  nullptr, group::none,      nullptr,        Scope::sound,   &Parameters::mix,            nullptr },
    { param::output,         "output",         "Output",          1, Kind::real,   Section::main,   -12.0f,  12.0f,    0.0f,    1.0f,  nullptr, group::none,      nullptr,        Scope::sound,   &Parameters::output,         &Frame::output },
    { param::bypass,         "bypass",         "Bypass",          1, Kind::toggle, Section::main,   0.0f,    1.0f,     0.0f,    1.0f,  "",      group::none,      nullptr,        Scope::preset,  &Parameters::bypass,         nullptr },
    { param::motion,         "motion",         "Tape motion",     1, Kind::toggle, Section::main,   0.0f,    1.0f,     1.0f,    1.0f,  "",      group::none,      nullptr,        Scope::sound,   &Parameters::motion,         nullptr },
    { param::palette,        "palette",        "Palette",         1, Kind::choice, Section::main,   0.0f,    2.0f,     0.0f,    1.0f,  "",      group::none,      paletteItems,   Scope::session, {},                          nullptr },
    { param::drive,          "drive",          "Drive",           2, Kind::real,   Section::detail, 0.0f,    100.0f,   35.0f,   1.0f,  "%",     group::drive,     nullptr,        Scope::sound,   &Parameters::drive,          &Frame::drive },
    { param::lowGain,        "lowGain",        "Low Shelf",       2, Kind::real,   Section::detail, -12.0f,  12.0f,    0.0f,    1.0f,  "dB",    group::drive,     nullptr,        Scope::sound,   &Parameters::lowGain,        &Frame::lowGain },
    { param::midGain,        "midGain",        "Mid Gain",        2, Kind::real,   Section::detail, -12.0f,  12.0f,    2.0f,    1.0f,  "dB",    group::drive,     nullptr,        Scope::sound,   &Parameters::midGain,        &Frame::midGain },
    { param::midFreq,        "midFreq",        "Mid Freq",        2, Kind::real,   Section::detail, 300.0f,  5000.0f,  1500.0f, 0.45f, "Hz",    group::drive,     nullptr,        Scope::sound,   &Parameters::midFreq,        &Frame::midFreq },
    { param::highGain,       "highGain",       "High Shelf",      2, Kind::real,   Section::detail, -12.0f,  12.0f,    0.0f,    1.0f,  "dB",    group::drive,     nullptr,        Scope::sound,   &Parameters::highGain,       &Frame::highGain },
    { param::compression,    "compression",    "Comp Amount",     2, Kind::real,   Section::detail, 0.0f,    100.0f,   0.0f,    1.0f,  "%",     group::comp,      nullptr,        Scope::sound,   &Parameters::compression,    &Frame::compression },
    { param::threshold,      "threshold",      "Threshold",       2, Kind::real,   Section::detail, -48.0f,  0.0f,     -18.0f,  1.0f,  "dB",    group::comp,      nullptr,        Scope::sound,   &Parameters::threshold,      &Frame::threshold },
    { param::ratio,          "ratio",          "Ratio",           2, Kind::real,   Section::detail, 1.0f,    12.0f,    2.0f,    0.6f,  ":1",    group::comp,      nullptr,        Scope::sound,   &Parameters::ratio,          &Frame::ratio },
    { param::attack,         "attack",         "Attack",          2, Kind::real,   Section::detail, 0.5f,    80.0f,    10.0f,   0.45f, "ms",    group::comp,      nullptr,        Scope::sound,   &Parameters::attack,         &Frame::attack },
    { param::release,        "release",        "Release",         2, Kind::real,   Section::detail, 20.0f,   600.0f,   120.0f,  0.5f,  "ms",    group::comp,      nullptr,        Scope::sound,   &Parameters::release,        &Frame::release },
    { param::makeup,         "makeup",         "Makeup",          2, Kind::real,   Section::detail, -6.0f,   12.0f,    0.0f,    1.0f,  "dB",    group::comp,      nullptr,        Scope::sound,   &Parameters::makeup,         &Frame::makeup },
    { param::ott,            "ott",            "MB Depth",        2, Kind::real,   Section::detail, 0.0f,    100.0f,   0.0f,    1.0f,  "%",     group::multiband, nullptr,        Scope::sound,   &Parameters::ott,            &Frame::ott },
    { param::ottTime,        "ottTime",        "MB Time",         2, Kind::real,   Section::detail, 20.0f,   300.0f,   100.0f,  0.5f,  "%",     group::multiband, nullptr,        Scope::sound,   &Parameters::ottTime,        &Frame::ottTime },
    { param::ottUp,          "ottUp",          "MB Upward",       2, Kind::real,   Section::detail, 0.0f,    100.0f,   50.0f,   1.0f,  "%",     group::multiband, nullptr,        Scope::sound,   &Parameters::ottUp,          &Frame::ottUp },
    { param::ottLow,         "ottLow",         "MB Low",          2, Kind::real,   Section::detail, 0.0f,    100.0f,   100.0f,  1.0f,  "%",     group::multiband, nullptr,        Scope::sound,   &Parameters::ottLow,         &Frame::ottLow },
    { param::ottMid,         "ottMid",         "MB Mid",          2, Kind::real,   Section::detail, 0.0f,    100.0f,   100.0f,  1.0f,  "%",     group::multiband, nullptr,        Scope::sound,   &Parameters::ottMid,         &Frame::ottMid },
    { param::ottHigh,        "ottHigh",        "MB High",         2, Kind::real,   Section::detail, 0.0f,    100.0f,   100.0f,  1.0f,  "%",     group::multiband, nullptr,        Scope::sound,   &Parameters::ottHigh,        &Frame::ottHigh },
    { param::resonance,      "resonance",      "De-Resonate",     2, Kind::real,   Section::detail, 0.0f,    100.0f,   0.0f,    1.0f,  "%",     group::clarity,   nullptr,        Scope::sound,   &Parameters::resonance,      &Frame::resonance },
    { param::resFocus,       "resFocus",       "Res Focus",       2, Kind::real,   Section::detail, 600.0f,  10000.0f, 3500.0f, 0.45f, "Hz",    group::clarity,   nullptr,        Scope::sound,   &Parameters::resFocus,       &Frame::resFocus },
    { param::resSensitivity, "resSensitivity", "Res Sensitivity", 2, Kind::real,   Section::detail, 0.0f,    100.0f,   50.0f,   1.0f,  "%",     group::clarity,   nullptr,        Scope::sound,   &Parameters::resSensitivity, &Frame::resSensitivity },
    { param::resMaxCut,      "resMaxCut",      "Res Range",       2, Kind::real,   Section::detail, 0.0f,    12.0f,    6.0f,    1.0f,  "dB",    group::clarity,   nullptr,        Scope::sound,   &Parameters::resMaxCut,      &Frame::resMaxCut },
    { param::resAttack,      "resAttack",      "Res Attack",      2, Kind::real,   Section::detail, 1.0f,    50.0f,    6.0f,    0.5f,  "ms",    group::clarity,   nullptr,        Scope::sound,   &Parameters::resAttack,      &Frame::resAttack },
    { param::resRelease,     "resRelease",     "Res Release",     2, Kind::real,   Section::detail, 20.0f,   400.0f,   90.0f,   0.5f,  "ms",    group::clarity,   nullptr,        Scope::sound,   &Parameters::resRelease,     &Frame::resRelease },
    { param::air,            "air",            "Air",             2, Kind::real,   Section::detail, 0.0f,    100.0f,   0.0f,    1.0f,  "%",     group::clarity,   nullptr,        Scope::sound,   &Parameters::air,            &Frame::air },
    { param::airFreq,        "airFreq",        "Air Freq",        2, Kind::real,   Section::detail, 3000.0f, 12000.0f, 8000.0f, 0.5f,  "Hz",    group::clarity,   nullptr,        Scope::sound,   &Parameters::airFreq,        &Frame::airFreq },
    { param::motionAmount,   "motionAmount",   "Wow & Flutter",   2, Kind::real,   Section::detail, 0.0f,    100.0f,   15.0f,   1.0f,  "%",     group::stereo,    nullptr,        Scope::sound,   &Parameters::motionAmount,   &Frame::motionAmount },
    { param::width,          "width",          "Stereo Width",    2, Kind::real,   Section::detail, 0.0f,    150.0f,   108.0f,  1.0f,  "%",     group::stereo,    nullptr,        Scope::sound,   &Parameters::width,          &Frame::width },
    { param::noise,          "noise",          "Tape Hiss",       2, Kind::real,   Section::detail, 0.0f,    100.0f,   3.0f,    1.0f,  "%",     group::stereo,    nullptr,        Scope::sound,   &Parameters::noise,          &Frame::noise },
    { param::ceiling,        "ceiling",        "Ceiling",         2, Kind::real,   Section::detail, -6.0f,   0.0f,     -1.0f,   1.0f,  "dB",    group::stereo,    nullptr,        Scope::sound,   &Parameters::ceiling,        &Frame::ceiling },
    { param::safety,         "safety",         "Peak safety",     2, Kind::toggle, Section::main,   0.0f,    1.0f,     1.0f,    1.0f,  "",      group::none,      nullptr,        Scope::sound,   &Parameters::safety,         nullptr },
    { param::gainMatch,      "gainMatch",      "Gain Match",      3, Kind::toggle, Section::main,   0.0f,    1.0f,     1.0f,    1.0f,  "",      group::none,      nullptr,        Scope::session, &Parameters::gainMatch,      nullptr },
    { param::delta,          "delta",          "Delta Listen",    3, Kind::toggle, Section::main,   0.0f,    1.0f,     0.0f,    1.0f,  "",      group::none,      nullptr,        Scope::session, &Parameters::delta,          nullptr },
    { param::driveFocus,     "driveFocus",     "Drive Focus",     4, Kind::real,   Section::extra,  -100.0f, 100.0f,   0.0f,    1.0f,  "%",     group::drive,     nullptr,        Scope::sound,   &Parameters::driveFocus,     &Frame::driveFocus },
    { param::lfoShape,       "lfoShape",       "LFO Shape",       4, Kind::choice, Section::extra,  0.0f,    6.0f,     5.0f,    1.0f,  "",      group::mod,       lfoShapeItems,  Scope::sound,   &Parameters::lfoShape,       nullptr },
    { param::lfoRate,        "lfoRate",        "LFO Rate",        4, Kind::choice, Section::extra,  0.0f,    7.0f,     3.0f,    1.0f,  "",      group::mod,       lfoRateItems,   Scope::sound,   &Parameters::lfoRate,        nullptr },
    { param::lfoDepth,       "lfoDepth",       "LFO Depth",       4, Kind::real,   Section::extra,  -100.0f, 100.0f,   0.0f,    1.0f,  "%",     group::mod,       nullptr,        Scope::sound,   &Parameters::lfoDepth,       &Frame::lfoDepth },
    { param::lfoTarget,      "lfoTarget",      "LFO Target",      4, Kind::choice, Section::extra,  0.0f,    9.0f,     9.0f,    1.0f,  "",      group::mod,       targetItems,    Scope::sound,   &Parameters::lfoTarget,      nullptr },
    { param::envAttack,      "envAttack",      "Env Attack",      4, Kind::real,   Section::extra,  0.5f,    200.0f,   5.0f,    0.4f,  "ms",    group::mod,       nullptr,        Scope::sound,   &Parameters::envAttack,      nullptr },
    { param::envRelease,     "envRelease",     "Env Release",     4, Kind::real,   Section::extra,  10.0f,   1000.0f,  150.0f,  0.4f,  "ms",    group::mod,       nullptr,        Scope::sound,   &Parameters::envRelease,     nullptr },
    { param::envSensitivity, "envSensitivity", "Env Sensitivity", 4, Kind::real,   Section::extra,  0.0f,    100.0f,   50.0f,   1.0f,  "%",     group::mod,       nullptr,        Scope::sound,   &Parameters::envSensitivity, nullptr },
    { param::envDepth,       "envDepth",       "Env Depth",       4, Kind::real,   Section::extra,  -100.0f, 100.0f,   0.0f,    1.0f,  "%",     group::mod,       nullptr,        Scope::sound,   &Parameters::envDepth,       &Frame::envDepth },
    { param::envTarget,      "envTarget",      "Env Target",      4, Kind::choice, Section::extra,  0.0f,    9.0f,     0.0f,    1.0f,  "",      group::mod,       targetItems,    Scope::sound,   &Parameters::envTarget,      nullptr },
};
// clang-format on

// Every row sits at its own index, and carries the member its kind asks for.
constexpr bool rowsAreConsistent() noexcept
{
    for (int i = 0; i < numParameters; ++i)
    {
        const auto& row = parameterTable[i];
        // A default on either end passes, as gainMatch's 1 in 0..1 does.
        if (row.index != i || row.min >= row.max || row.defaultValue < row.min || row.defaultValue > row.max)
            return false;
        // Looks only at the pointer the kind asks for. As a SnapshotMember never holds two,
        // finding that one also shows the others are null: a real row given a bool member has real
        // null and fails. The session exception lets the palette through without a member.
        const bool ownMember = row.kind == Kind::real     ? row.member.real != nullptr
                               : row.kind == Kind::choice ? row.member.choice != nullptr || row.scope == Scope::session
                                                          : row.member.toggle != nullptr;
        // The comparison of the two truths fails both ways: a choice without a list, and a float
        // or switch with one.
        if (! ownMember || (row.kind == Kind::choice) != (row.choices != nullptr)
            || (row.smoothed != nullptr && row.kind != Kind::real))
            return false;
    }
    return true;
}

// A failure stops the build without naming the row, so look at the row last edited: its place,
// range, default, member, list and frame member. The lookups in ParameterViews.h index the table
// by position and rely on this check.
static_assert (rowsAreConsistent(), "parameterTable rows must follow param::Index and their kinds");

} // namespace kelu
