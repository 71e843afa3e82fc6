// Where the panel's background and overlay stand in the layout space: the lights, ribbons and
// rings of the background, and the header, rules and captions over it.
#pragma once

#include <utility>

#include <juce_graphics/juce_graphics.h>

namespace kelu::panel::scenery
{

// A painted area given in fractions of a unit, as the background's soft shapes are.
struct Area
{
    float x, y, w, h;
    juce::Rectangle<float> rect() const noexcept { return { x, y, w, h }; }
};

// A horizontal rule at y from x0 to x1.
struct Rule
{
    float y, x0, x1;
};

// The background's gradient runs between these two points.
inline constexpr juce::Point<float> gradientStart { 100.0f, 10.0f }, gradientEnd { 900.0f, 755.0f };
inline constexpr float frameInset = 10.5f, frameCorner = 24.0f;

// The two broad lights that stand still, the two large lights that drift sideways (by up to
// `drifterSway` at full Warmth) and breathe, and the two small lights beside the knob.
inline constexpr Area standingLight { -70.0f, 78.0f, 730.0f, 650.0f };
inline constexpr Area warmLight { 380.0f, 120.0f, 800.0f, 630.0f };
inline constexpr Area drifter { 78.0f, 232.0f, 884.0f, 302.0f };
inline constexpr float drifterSway = 22.0f;
inline constexpr Area breather { 251.0f, 258.0f, 538.0f, 234.0f };
inline constexpr Area smallDrifter { 710.0f, 364.0f, 140.0f, 50.0f };
inline constexpr float smallDrifterSway = 13.0f;
inline constexpr Area smallLight { 171.0f, 326.0f, 105.0f, 84.0f };

// The ribbons run from x = ribbonStart over ribbonLength about the line y = ribbonMiddle; the
// rings stand around ringCentre, lit by a gradient from ringLightStart to ringLightEnd.
inline constexpr float ribbonStart = 91.0f, ribbonLength = 858.0f, ribbonMiddle = 385.0f;
// Each ribbon swings by ribbonSwing, more by ribbonWarmSwing at full Warmth, and sways by
// ribbonSway; the three lie ribbonSpacing apart, spreading by ribbonSpread more mid-way; their
// widths, top to bottom.
inline constexpr float ribbonSwing = 18.0f, ribbonWarmSwing = 32.0f, ribbonSway = 20.0f, ribbonSpacing = 7.0f, ribbonSpread = 3.0f;
inline constexpr float ribbonWidths[] = { 74.0f, 56.0f, 38.0f };
inline constexpr juce::Point<float> ringCentre { 520.0f, 386.0f };
inline constexpr std::pair<float, float> ringRadii[] = { { 330.0f, 74.0f }, { 353.0f, 83.0f } };
inline constexpr float ringLightStart = 160.0f, ringLightEnd = 880.0f;

// The overlay: logo, header rule, title, tagline, the swatches' caption, the preset row's frame
// and dividers, the bottom rule, the bottom row's labels and the maker line.
inline constexpr Area logo { 61.0f, 26.0f, 185.0f, 48.0f };
inline constexpr Rule headerRule { 91.0f, 61.0f, 979.0f };
inline constexpr Area title { 60.0f, 112.0f, 250.0f, 49.0f };
inline constexpr Area tagline { 63.0f, 164.0f, 320.0f, 24.0f };
inline constexpr Area lookCaption { 801.0f, 163.0f, 43.0f, 16.0f };
inline constexpr Area presetFrame { 666.5f, 34.5f, 252.0f, 36.0f };
inline constexpr float presetFrameCorner = 18.0f;
inline constexpr int presetDividers[] = { 700, 884 };
inline constexpr float presetDividerTop = 45.0f, presetDividerBottom = 60.0f;
inline constexpr Rule bottomRule { 678.0f, 62.0f, 978.0f };
inline constexpr Area mixLabel { 64.0f, 691.0f, 42.0f, 22.0f };
inline constexpr Area outputLabel { 722.0f, 691.0f, 66.0f, 22.0f };
inline constexpr Area makerLine { 409.0f, 731.0f, 222.0f, 16.0f };

} // namespace kelu::panel::scenery
