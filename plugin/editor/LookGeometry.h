// The look's painted sizes: the Warmth knob's parts, the icons of the header's buttons, the
// combo boxes' chevron and the tooltips' padding, each relative to the box it is drawn in.
#pragma once

namespace kelu::look
{

// The Warmth knob, from the centre of its box: the body `knobInset` inside the box's half, the
// value arc `arcGap` outside the body, the cap `capInset` inside the body, the indicator
// `indicatorInset` inside the body's edge with a glow `indicatorGlow` and a dot `indicatorDot`
// wide, the focus ring `focusRingGap` outside the body.
inline constexpr float knobInset = 20.0f, arcGap = 11.0f, capInset = 5.0f, indicatorInset = 19.0f, indicatorGlow = 24.0f,
                       indicatorDot = 4.8f, focusRingGap = 19.0f;
// The shadow's layers, each spreading further: `shadowLayers` of them, `shadowDrop` below.
inline constexpr int shadowLayers = 16;
inline constexpr float shadowDrop = 8.0f;
// Inside the cap: the soft light from `capLightOffset` of its corner, the shine `shineInset`
// inside the body's edge and the inner ring `innerRingInset` inside the cap.
inline constexpr float capLightX = 12.0f, capLightY = 7.0f, shineInset = 6.0f, innerRingInset = 4.0f;
// The texts: the value (unscaled) in a box `valueWidth` x `valueHeight` whose top is `valueRise`
// above the centre; the caption `captionWidth` x `captionHeight` from `captionDrop` below it; the
// scale's ends `scaleHeight` tall at 0.72 of the arc's radius below the centre.
inline constexpr float valueWidth = 140.0f, valueHeight = 62.0f, valueRise = 29.0f;
inline constexpr float captionWidth = 180.0f, captionHeight = 22.0f, captionDrop = 35.0f;
inline constexpr float scaleHeight = 18.0f, scaleLowWidth = 25.0f, scaleLowOut = 7.0f, scaleHighWidth = 33.0f, scaleHighIn = 36.0f;

// A combo box: corner radius, and its chevron `chevronFromRight` in from the right, `chevronSize`
// to each side, its arms from `chevronRise` above the middle to its point `chevronDrop` below;
// its text box's margins.
inline constexpr float comboCorner = 9.0f, chevronFromRight = 11.0f, chevronSize = 3.0f, chevronRise = 1.0f, chevronDrop = 2.0f;
inline constexpr int comboTextLeft = 4, comboTextTop = 1, comboTextRightRoom = 24;

// A linear slider: a track `trackThickness` thick through the middle, a bipolar slider's origin
// marked `originMark` tall, the thumb `thumbSize` wide over its shadow `thumbShadow` wide and
// `thumbShadowDrop` lower.
inline constexpr float trackThickness = 2.0f, trackCorner = 1.0f, originMark = 7.0f, originMarkWidth = 1.0f;
inline constexpr float thumbSize = 9.0f, thumbShadow = 12.0f, thumbShadowDrop = 2.0f;

// A tooltip: lines at most `tooltipLineWidth` wide, the box that much wider and taller than its
// text, placed that far right of and below the mouse, with rounded corners.
inline constexpr float tooltipLineWidth = 420.0f, tooltipCorner = 5.0f;
inline constexpr int tooltipPadX = 26, tooltipPadY = 10, tooltipOffsetX = 24, tooltipOffsetY = 8;

// The tape motion button: three waves `waveSpacing` apart, starting `waveStart` in, `waveLength`
// long, swinging `waveSwing` by `waveStep` radians a unit; the label from `motionLabelStart`,
// ending `motionLabelRoom` before the dot; the dot `motionDotFromRight` in from the right,
// `motionDotRise` above the middle; under the mouse, a glow with `motionHoverCorner` corners.
inline constexpr float waveSpacing = 5.0f, waveStart = 8.0f, waveSwing = 1.3f, waveStep = 0.28f;
inline constexpr float motionLabelStart = 38.0f, motionLabelRoom = 6.0f, motionDotFromRight = 11.0f, motionDot = 3.0f, motionDotRise = 1.5f;
inline constexpr float motionHoverCorner = 14.0f;
inline constexpr int waveLength = 20;

// Buttons and tooltips are outlined `outlineInset` inside their bounds; capsules (the pill-shaped buttons and
// the highlights of the gear, undo and redo) round their corners by `capsuleCorner` of their
// height; other buttons' highlights by `hoverCorner`.
inline constexpr float outlineInset = 0.5f, capsuleCorner = 0.5f, hoverCorner = 10.0f;

// The palette swatch: a disc `swatchDisc` wide, ringed `swatchRingGap` outside it when chosen.
inline constexpr float swatchDisc = 11.0f, swatchRingGap = 3.2f;

// The power icon: a glow `powerGlowInset` inside the box, an arc of radius `powerRadius`
// `powerDrop` below the centre, and its stem from `powerStemTop` above the centre to
// `powerStemBottom` above it.
inline constexpr float powerGlowInset = 2.0f, powerRadius = 7.0f, powerDrop = 0.7f, powerStemTop = 8.5f, powerStemBottom = 1.0f;

// Undo and redo: an arc `undoRadiusX` x `undoRadiusY` `undoDrop` below the centre, its arrow
// head `undoHeadLength` long and `undoHeadHalf` to each side, `undoHeadBack` behind the arc's end.
inline constexpr float undoRadiusX = 6.5f, undoRadiusY = 6.0f, undoDrop = 1.5f, undoHeadLength = 4.2f, undoHeadBack = 1.6f, undoHeadHalf = 3.4f;

// The keyboard focus ring, a unit inside a button's box, and its corners.
inline constexpr float focusInset = 1.0f, focusCorner = 10.0f;

} // namespace kelu::look
