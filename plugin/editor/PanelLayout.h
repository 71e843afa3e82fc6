// The control panel's constant tables: every slider and button with its name, role, text,
// tooltip and place in the 1040 x 760 layout space, the module groups, and the card grid.
#pragma once

#include <array>
#include <optional>

#include <juce_graphics/juce_graphics.h>

#include "ParameterTable.h"

namespace kelu::panel
{

// The layout space every editor position is given in, scaled to the window by one transform.
inline constexpr int layoutWidth = 1040, layoutHeight = 760;
inline juce::Rectangle<float> layoutArea() noexcept { return { (float) layoutWidth, (float) layoutHeight }; }

struct Box
{
    int x, y, w, h;
    juce::Rectangle<int> rect() const noexcept { return { x, y, w, h }; }
    juce::Rectangle<float> area() const noexcept { return rect().toFloat(); }
};

struct SliderSpec
{
    const char* name;
    bool rotary;
    param::Index parameter;
    double resetValue; // what a double-click or Alt-click returns to
    const char* tooltip;
    Box bounds;
};

struct ButtonSpec
{
    const char* name; // component name
    const char* role; // how the look draws it
    const char* text; // null: an icon, or text set by refresh
    const char* tooltip;
    std::optional<param::Index> toggles; // the switch parameter a click flips, if any
    Box bounds;
};

// clang-format off
inline constexpr SliderSpec warmth { "Warmth", true, param::warmth, 35.0,
    "Warmth: scale the active colour, dynamics and texture modules together. Drag up or down. Double-click: 35%.",
    { 354, 213, 332, 332 } };
inline constexpr SliderSpec tone { "Tone", false, param::tone, 0.0,
    "Tone: gently shift the colour from darker to brighter. Double-click: neutral.", { 344, 638, 352, 28 } };
inline constexpr SliderSpec mix { "Mix", false, param::mix, 100.0, "Dry / wet balance. Double-click: 100% wet.",
    { 111, 691, 137, 24 } };
inline constexpr SliderSpec output { "Output", false, param::output, 0.0, "Output level, in dB. Double-click: unity gain.",
    { 790, 691, 137, 24 } };

inline constexpr std::array<ButtonSpec, 3> characters { {
    { "VELVET character", "character", "VELVET", "Velvet: rounded, soft-focus harmonics.", std::nullopt, { 337, 566, 116, 36 } },
    { "AMBER character", "character", "AMBER", "Amber: gently forward, golden midrange.", std::nullopt, { 462, 566, 116, 36 } },
    { "HAZE character", "character", "HAZE", "Haze: a darker tape veil with a little more drift.", std::nullopt, { 587, 566, 116, 36 } },
} };
inline constexpr ButtonSpec bypass { "Bypass", "power", nullptr,
    "Bypass KELU. The light dims when the effect is bypassed.", param::bypass, { 938, 34, 38, 38 } };
inline constexpr ButtonSpec motion { "Tape motion", "motion", nullptr,
    "Enable very subtle tape wow and flutter. The visual movement follows this switch.", param::motion, { 837, 113, 114, 30 } };
inline constexpr ButtonSpec previous { "Previous preset", "arrow", "\xe2\x80\xb9", nullptr, std::nullopt, { 670, 35, 29, 35 } };
inline constexpr ButtonSpec next { "Next preset", "arrow", "\xe2\x80\xba", nullptr, std::nullopt, { 886, 35, 29, 35 } };
inline constexpr ButtonSpec preset { "Choose preset", "preset", nullptr, nullptr, std::nullopt, { 700, 35, 186, 35 } };
inline constexpr std::array<ButtonSpec, 3> palettes { {
    { "Sage palette", "palette", nullptr, "Sage: the original soft green palette.", std::nullopt, { 851, 157, 27, 27 } },
    { "Olive palette", "palette", nullptr, "Olive: warm, muted olive tones.", std::nullopt, { 885, 157, 27, 27 } },
    { "Smoke palette", "palette", nullptr, "Smoke: a cinematic desaturated charcoal palette.", std::nullopt, { 919, 157, 27, 27 } },
} };
inline constexpr ButtonSpec mainTab { "Show MAIN", "tab", "MAIN", nullptr, std::nullopt, { 404, 126, 108, 32 } };
inline constexpr ButtonSpec advancedTab { "Show ADVANCED", "tab", "ADVANCED", nullptr, std::nullopt, { 516, 126, 120, 32 } };
inline constexpr ButtonSpec safety { "Safety", "safety", nullptr,
    "Sample-peak safety. Ceiling is applied after Output. This is not a true-peak limiter.", param::safety, { 803, 638, 140, 27 } };
inline constexpr ButtonSpec interfaceSettings { "Interface settings", "gear", nullptr,
    "Interface: window size, text size and the reverse size/text link.", std::nullopt, { 620, 34, 44, 38 } };
// The loudness bar's two pills start at these boxes, at their narrowest: they grow with their
// text, DELTA following GAIN MATCH (see Content::layoutLoudnessBar).
inline constexpr ButtonSpec gainMatch { "Gain match", "pill", "GAIN MATCH",
    "Keeps output loudness equal to the input (ITU-R BS.1770 K-weighted), so you judge KELU by its sound, not by level.",
    param::gainMatch, { 336, 687, 92, 26 } };
inline constexpr ButtonSpec delta { "Delta listen", "pill", "DELTA", "hear only what KELU adds/removes", param::delta,
    { 436, 687, 68, 26 } };
inline constexpr ButtonSpec undo { "Undo", "undo", nullptr, "Undo the last change.", std::nullopt, { 318, 36, 32, 32 } };
inline constexpr ButtonSpec redo { "Redo", "redo", nullptr, "Redo.", std::nullopt, { 352, 36, 32, 32 } };
inline constexpr const char* slotTooltip =
    "A/B compare: two independent settings slots. Click the other slot to switch; both are saved with the session.";
inline constexpr ButtonSpec slotA { "Compare slot A", "ab", "A", slotTooltip, std::nullopt, { 404, 38, 32, 28 } };
inline constexpr ButtonSpec slotB { "Compare slot B", "ab", "B", slotTooltip, std::nullopt, { 438, 38, 32, 28 } };
inline constexpr ButtonSpec copy { "Copy compare slot", "pill", nullptr, "Copy the active slot into the other one.", std::nullopt,
    { 474, 38, 56, 28 } };
inline constexpr ButtonSpec vary { "Vary", "pill", "VARY",
    "VARY: a musical variation of the current sound. Modules that are off stay off. Undo to step back.", std::nullopt,
    { 544, 38, 66, 28 } };
// clang-format on

// What the content paints itself that changes while the window is open: the row under the
// knob, the advanced page's row under the cards, and the bottom row's readouts and meters.
inline constexpr Box statusWord { 385, 531, 270, 17 };
inline constexpr Box toneLabel { 477, 613, 86, 21 };
inline constexpr Box darkLabel { 299, 642, 39, 18 };
inline constexpr Box airLabel { 705, 642, 39, 18 };
inline constexpr Box cardHint { 70, 642, 525, 22 };
inline constexpr Box modBadge { 585, 613, 62, 21 };
inline constexpr Box readoutLabel { 649, 642, 189, 22 };
inline constexpr Box readoutValue { 850, 642, 95, 22 };
inline constexpr Box mixValue { 254, 691, 45, 22 };
// IMPACT, after the pills: `impact` is its place and size before the text scale moves it; it
// stands 12 after DELTA and at least 40 after GAIN MATCH, and ends by x = 716.
inline constexpr Box impact { 480, 691, 220, 20 };
inline constexpr int pillGap = 8, impactAfterDelta = 12, impactAfterGainMatch = 40, loudnessBarEnd = 716;
inline constexpr Box outputValue { 936, 691, 61, 22 };

// A level meter drawn at (x, y), its bar's middle line: the label, the bar and the peak text.
struct MeterPlace
{
    int x, y;
    static constexpr int labelWidth = 26, barLength = 118, barOffset = 28, peakOffset = 122, peakWidth = 34;
    Box box() const noexcept { return { x, y - 5, barOffset + peakOffset + peakWidth, 12 }; }
};
inline constexpr MeterPlace inputMeter { 65, 735 };
inline constexpr MeterPlace outputMeter { 805, 735 };

// The module groups of the advanced page, by index.
inline constexpr int numGroups = 6;
inline constexpr std::array<const char*, numGroups> groupNames { "Drive", "Comp", "Multiband", "Clarity", "Stereo", "Mod" };

inline constexpr int clampGroup (int group) noexcept { return group < 0 ? 0 : group >= numGroups ? numGroups - 1
                                                                                                 : group; }

inline constexpr Box groupButton (int i) noexcept { return { 67 + 152 * i, 214, 144, 33 }; }

// The card grid: three columns, bottom-aligned rows whose last row is always at y = 562; the
// scope fills the space above the first row, ending 10 units above it.
inline constexpr int cardRows (int numCards) noexcept
{
    const int r = (numCards + 2) / 3;
    return r < 1 ? 1 : r > 3 ? 3
                             : r;
}

inline constexpr Box cardBounds (int k, int rows) noexcept { return { 67 + 307 * (k % 3), 422 + 70 * (k / 3 + 3 - rows), 292, 64 }; }

inline constexpr Box scopeBounds (int rows) noexcept { return { 67, 256, 906, 156 + 70 * (3 - rows) }; }

// Where a card's slider or popup sits inside it.
inline juce::Rectangle<int> cardControlBounds (int cardWidth) noexcept { return { 14, 32, cardWidth - 28, 26 }; }

// A detail card's value box width at a text scale.
inline int valueBoxWidth (float textScale) noexcept { return juce::jlimit (56, 150, (int) (textScale * 80.0f)); }

} // namespace kelu::panel
