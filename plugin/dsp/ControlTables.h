// The definition tables of the detail and extra controls: the processor builds its
// parameters from them, the engine clamps its smoothed controls to them, the editor
// builds its cards from them.
#pragma once

#include "Parameters.h"

namespace kelu
{

// Two compile-time tables describe the plugin's controls, and a third array ties the first of them
// to the parameter values. Rows are filled by position, so the field order of both structs is part
// of the data: swapping two float fields would still compile and silently change ranges. A detail
// row finds its value through the pointer at the same index in detailMembers, while the extra rows
// have no such array here and instead carry an optional list of item names.
struct ControlDef
{
    // Distinct in every row of both tables; in the detail rows it is spelled like the Parameters
    // member it pairs with.
    const char* id;
    const char* name;
    // Limits and default are in the row's own unit, so 35 % is stored as 35, not 0.35, and the
    // control laws do the scaling.
    float min;
    float max;
    float defaultValue;
    // 1 in most rows; below 1 in the Hz, ms and ratio rows and in ottTime.
    float skew;
    const char* unit;
    // Detail rows use pages 0 to 4; page 5 is filled by the extra table alone.
    int group; // editor page: 0 Drive, 1 Comp, 2 Multiband, 3 Clarity, 4 Stereo, 5 Mod
};

struct ExtraControlDef
{
    const char* id;
    const char* name;
    float min;
    float max;
    float defaultValue;
    float skew;
    const char* unit;
    int group;
    // A choice's value is the zero-based index of its name, so max must be the number of names
    // minus one.
    const char* choices; // null for a float control, else the item names joined by "|"
};

// Sizes both detailControls and detailMembers. An extra row fails to compile, but a missing one
// leaves a zeroed entry with null pointers at the end.
inline constexpr int numDetailControls = 29;
inline constexpr int numExtraControls = 10;

// Move, add or remove a row only together with its entry in detailMembers: all members are floats,
// so a mismatch still compiles. Percentages may pass 100, as in width and ottTime. At the default
// drive of 35, law::driveBlend gives 0.02 x 35 = 0.7.
inline constexpr ControlDef detailControls[numDetailControls] = {
    { "drive",          "Drive",           0.0f,    100.0f,   35.0f,   1.0f,  "%",  0 },
    { "lowGain",        "Low Shelf",       -12.0f,  12.0f,    0.0f,    1.0f,  "dB", 0 },
    { "midGain",        "Mid Gain",        -12.0f,  12.0f,    2.0f,    1.0f,  "dB", 0 },
    { "midFreq",        "Mid Freq",        300.0f,  5000.0f,  1500.0f, 0.45f, "Hz", 0 },
    { "highGain",       "High Shelf",      -12.0f,  12.0f,    0.0f,    1.0f,  "dB", 0 },
    { "compression",    "Comp Amount",     0.0f,    100.0f,   0.0f,    1.0f,  "%",  1 },
    { "threshold",      "Threshold",       -48.0f,  0.0f,     -18.0f,  1.0f,  "dB", 1 },
    { "ratio",          "Ratio",           1.0f,    12.0f,    2.0f,    0.6f,  ":1", 1 },
    { "attack",         "Attack",          0.5f,    80.0f,    10.0f,   0.45f, "ms", 1 },
    { "release",        "Release",         20.0f,   600.0f,   120.0f,  0.5f,  "ms", 1 },
    { "makeup",         "Makeup",          -6.0f,   12.0f,    0.0f,    1.0f,  "dB", 1 },
    { "ott",            "MB Depth",        0.0f,    100.0f,   0.0f,    1.0f,  "%",  2 },
    { "ottTime",        "MB Time",         20.0f,   300.0f,   100.0f,  0.5f,  "%",  2 },
    { "ottUp",          "MB Upward",       0.0f,    100.0f,   50.0f,   1.0f,  "%",  2 },
    { "ottLow",         "MB Low",          0.0f,    100.0f,   100.0f,  1.0f,  "%",  2 },
    { "ottMid",         "MB Mid",          0.0f,    100.0f,   100.0f,  1.0f,  "%",  2 },
    { "ottHigh",        "MB High",         0.0f,    100.0f,   100.0f,  1.0f,  "%",  2 },
    { "resonance",      "De-Resonate",     0.0f,    100.0f,   0.0f,    1.0f,  "%",  3 },
    { "resFocus",       "Res Focus",       600.0f,  10000.0f, 3500.0f, 0.45f, "Hz", 3 },
    { "resSensitivity", "Res Sensitivity", 0.0f,    100.0f,   50.0f,   1.0f,  "%",  3 },
    { "resMaxCut",      "Res Range",       0.0f,    12.0f,    6.0f,    1.0f,  "dB", 3 },
    { "resAttack",      "Res Attack",      1.0f,    50.0f,    6.0f,    0.5f,  "ms", 3 },
    { "resRelease",     "Res Release",     20.0f,   400.0f,   90.0f,   0.5f,  "ms", 3 },
    { "air",            "Air",             0.0f,    100.0f,   0.0f,    1.0f,  "%",  3 },
    { "airFreq",        "Air Freq",        3000.0f, 12000.0f, 8000.0f, 0.5f,  "Hz", 3 },
    { "motionAmount",   "Wow & Flutter",   0.0f,    100.0f,   15.0f,   1.0f,  "%",  4 },
    { "width",          "Stereo Width",    0.0f,    150.0f,   108.0f,  1.0f,  "%",  4 },
    { "noise",          "Tape Hiss",       0.0f,    100.0f,   3.0f,    1.0f,  "%",  4 },
    { "ceiling",        "Ceiling",         -6.0f,   0.0f,     -1.0f,   1.0f,  "dB", 4 },
};

// lfoShape has seven names, hence 0 to 6, and its default 5 picks "Pump". Both target rows list
// the same ten names in the same order, so an index means the same target in each.
inline constexpr ExtraControlDef extraControls[numExtraControls] = {
    { "driveFocus",     "Drive Focus",     -100.0f, 100.0f,  0.0f,   1.0f, "%",  0, nullptr },
    { "lfoShape",       "LFO Shape",       0.0f,    6.0f,    5.0f,   1.0f, "",   5,
      "Sine|Triangle|Saw Up|Saw Down|Square|Pump|Random" },
    { "lfoRate",        "LFO Rate",        0.0f,    7.0f,    3.0f,   1.0f, "",   5,
      "1/32|1/16|1/8|1/4|1/2|1 Bar|2 Bars|4 Bars" },
    { "lfoDepth",       "LFO Depth",       -100.0f, 100.0f,  0.0f,   1.0f, "%",  5, nullptr },
    { "lfoTarget",      "LFO Target",      0.0f,    9.0f,    9.0f,   1.0f, "",   5,
      "Kelu|Drive|Tone|Comp|Multiband|De-Resonate|Air|Width|Mix|Volume" },
    { "envAttack",      "Env Attack",      0.5f,    200.0f,  5.0f,   0.4f, "ms", 5, nullptr },
    { "envRelease",     "Env Release",     10.0f,   1000.0f, 150.0f, 0.4f, "ms", 5, nullptr },
    { "envSensitivity", "Env Sensitivity", 0.0f,    100.0f,  50.0f,  1.0f, "%",  5, nullptr },
    { "envDepth",       "Env Depth",       -100.0f, 100.0f,  0.0f,   1.0f, "%",  5, nullptr },
    { "envTarget",      "Env Target",      0.0f,    9.0f,    0.0f,   1.0f, "",   5,
      "Kelu|Drive|Tone|Comp|Multiband|De-Resonate|Air|Width|Mix|Volume" },
};

// The Parameters members carrying the detail controls, row for row with detailControls.
inline constexpr float Parameters::* detailMembers[numDetailControls] = {
    &Parameters::drive,       &Parameters::lowGain,        &Parameters::midGain,
    &Parameters::midFreq,     &Parameters::highGain,       &Parameters::compression,
    &Parameters::threshold,   &Parameters::ratio,          &Parameters::attack,
    &Parameters::release,     &Parameters::makeup,         &Parameters::ott,
    &Parameters::ottTime,     &Parameters::ottUp,          &Parameters::ottLow,
    &Parameters::ottMid,      &Parameters::ottHigh,        &Parameters::resonance,
    &Parameters::resFocus,    &Parameters::resSensitivity, &Parameters::resMaxCut,
    &Parameters::resAttack,   &Parameters::resRelease,     &Parameters::air,
    &Parameters::airFreq,     &Parameters::motionAmount,   &Parameters::width,
    &Parameters::noise,       &Parameters::ceiling,
};

} // namespace kelu
