// Where the module scope's parts stand inside its bounds: the frame, the heading row, the plot
// the group pictures draw into, and how each picture divides its plot into panels.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kelu::panel::scopeplot
{

// The frame: its outline half a unit inside the bounds, with rounded corners.
inline constexpr float frameInset = 0.5f, frameCorner = 14.0f, frameStroke = 0.8f;

// The heading row: the group's heading on the left `headingShare` of the row, Warmth on the
// `warmthShare` right of it.
inline constexpr float headingSide = 16.0f, headingTop = 5.0f, headingHeight = 17.0f, headingShare = 0.6f, warmthShare = 0.4f;

// The plot: inside the frame's outline, below the heading row.
inline constexpr float plotSide = 18.0f, plotTop = 30.0f, plotBottom = 14.0f;

inline juce::Rectangle<float> plotArea (juce::Rectangle<float> outline) noexcept
{
    return { outline.getX() + plotSide, outline.getY() + plotTop, outline.getWidth() - 2.0f * plotSide,
             outline.getHeight() - (plotTop + plotBottom) };
}

// How far a picture's live drawing may reach outside the plot: a luminous trace along the
// plot's edge, its widest stroke (7) half out, and a pixel of its soft edge.
inline constexpr float liveReach = 4.5f;

// A picture's small labels: a row `labelHeight` tall, captions `captionTop` below a panel's top
// and `captionSide` in from its side.
inline constexpr float labelHeight = 12.0f, captionTop = 1.0f, captionSide = 3.0f;

// Drive and Comp: the transfer panel on the left `transferShare` of the plot, the other panel
// `panelGap` after it, over `otherShare` of the plot less the gap.
inline constexpr float transferShare = 0.34f, otherShare = 0.66f, panelGap = 14.0f;
// Drive's focus bar: `focusBarLength` long, starting `focusBarFromEnd` before the tone panel's
// end, its middle line `focusBarMiddle` below the plot's top.
inline constexpr float focusBarFromEnd = 186.0f, focusBarLength = 146.0f, focusBarMiddle = 8.0f;

// Multiband: three columns, each inset by `bandInset` at the sides, from `bandTop` below the
// plot's top to `bandBelow` above its bottom, where the band's value and name stand.
inline constexpr float bandInset = 16.0f, bandTop = 16.0f, bandBelow = 30.0f;

// Stereo: the goniometer on the left `gonioShare`, the tape panel `gonioGap` after it over
// `tapeShare` less `tapeTrim`, the output panel `outputGap` after `outputStart` over the
// `outputShare` left.
inline constexpr float gonioShare = 0.3f, gonioGap = 12.0f, tapeShare = 0.4f, tapeTrim = 17.0f;
inline constexpr float outputStart = 0.72f, outputShare = 0.28f, outputGap = 8.0f;

// Labels on an axis row stand `axisRow` above the plot's bottom, captions at a panel's foot
// `footRow` above it; marker lines stop `lineRoom` above it.
inline constexpr float axisRow = 14.0f, footRow = 13.0f, lineRoom = 1.0f;
// The sensitivity lines' dashes, `sensDash` long every `sensEvery`.
inline constexpr float sensDash = 6.0f, sensEvery = 12.0f;
// The "TRANSFER" caption of Drive's and Comp's transfer panel.
inline constexpr float transferCaptionWidth = 70.0f;

namespace drive
{
    // Captions `captionSide` in from their panel's side; the tone panel's `toneCaptionWidth` wide.
    inline constexpr float captionSide = 4.0f, toneCaptionWidth = 90.0f;
    // The input range, right-aligned `inFromEnd` before the transfer panel's end on the axis row.
    inline constexpr float inFromEnd = 74.0f, inWidth = 70.0f;
    // Frequency marks: lines from `markTop` down to the axis row, labels `markWidth` wide centred
    // under them on the foot row.
    inline constexpr float markTop = 22.0f, markHalfWidth = 16.0f, markWidth = 32.0f;
    // The focus bar `focusBarThickness` thick; its pointer from `pointerTop` below the plot's
    // top, `pointerHeight` tall.
    inline constexpr float focusBarThickness = 2.0f, focusBarCorner = 1.0f, pointerTop = 2.0f, pointerHeight = 12.0f, pointerWidth = 1.0f;
    // The bar's words, `focusWordHeight` tall at the plot's top: "PUNCH" right-aligned in a box
    // from `punchFromEnd` before the tone panel's end, "TAIL" from `tailFromEnd`.
    inline constexpr float punchFromEnd = 246.0f, punchWidth = 58.0f, tailFromEnd = 40.0f, tailWidth = 30.0f, focusWordHeight = 16.0f;
} // namespace drive

namespace comp
{
    // "TRANSFER" `transferSide` in; the threshold's caption `thrFromLine` left of its line, kept
    // `thrClearance` right of "TRANSFER"; the threshold line from `thresholdTop` down.
    inline constexpr float transferSide = 22.0f, thrFromLine = 30.0f, thrTop = 2.0f, thrWidth = 62.0f, thrClearance = 4.0f;
    inline constexpr float thresholdTop = 15.0f;
    // The transfer panel's axis labels: "-60" `lowSide` in on the axis row, "0" `zeroFromEnd`
    // before the panel's end on it and "0" at the panel's top caption place.
    inline constexpr float lowSide = 12.0f, lowWidth = 34.0f, zeroFromEnd = 20.0f, zeroWidth = 16.0f;
    // The reduction scale's labels, `scaleSide` in and raised `scaleRaise` over their lines; the
    // last, with its unit, `scaleUnitWidth` wide.
    inline constexpr float scaleSide = 2.0f, scaleRaise = 7.0f, scaleWidth = 24.0f, scaleUnitWidth = 44.0f;
    // The GR box in the reduction panel's lower right corner.
    inline constexpr float grFromEnd = 112.0f, grFromBottom = 30.0f, grWidth = 108.0f, grHeight = 26.0f, grCorner = 8.0f;
    // "GAIN REDUCTION", `reductionCaptionSide` in.
    inline constexpr float reductionCaptionSide = 30.0f, reductionCaptionWidth = 120.0f;
} // namespace comp

namespace multiband
{
    inline constexpr float bandCorner = 8.0f;
    // The level meter `meterFromCentre` left of the column's middle, its "LVL" above it and the
    // thresholds' ticks across it.
    inline constexpr float meterFromCentre = 34.0f, meterWidth = 14.0f, meterCorner = 3.0f;
    inline constexpr float lvlFromCentre = 40.0f, lvlRaise = 12.0f, lvlWidth = 26.0f, lvlHeight = 10.0f;
    inline constexpr float tickFromCentre = 37.0f, tickWidth = 20.0f, tickThickness = 1.0f;
    // The gain bar at the column's middle, reaching `barReach` of the column at 18 dB, and its head.
    inline constexpr float barHalfWidth = 9.0f, barWidth = 18.0f, barReach = 0.48f;
    inline constexpr float headGap = 3.2f, headHalfWidth = 4.0f, headHeight = 3.6f;
    // Below the column: the band's value `valueTop` down, its name `nameTop` down.
    inline constexpr float valueTop = 2.0f, valueHeight = 13.0f, nameTop = 16.0f;
    // The crossover lines, from `crossTop` to `crossBottom` above the bottom, under captions
    // `crossWidth` wide.
    inline constexpr float crossTop = 14.0f, crossBottom = 16.0f, crossHalfWidth = 30.0f, crossWidth = 60.0f;
} // namespace multiband

// Mod: the LFO and envelope panels, each half the plot less `modGap`, `modGap` from the middle.
inline constexpr float modGap = 10.0f;

namespace clarity
{
    // The focus line from `focusTop` down, under its caption; the sensitivity's caption on its line.
    inline constexpr float focusTop = 14.0f, focusHalfWidth = 26.0f, focusWidth = 52.0f, sensWidth = 36.0f;
    // The axis ends, `endTop` under the plot.
    inline constexpr float endTop = 1.0f, lowWidth = 34.0f, highFromEnd = 42.0f, highWidth = 38.0f;
} // namespace clarity

namespace stereo
{
    inline constexpr float gonioCaptionWidth = 42.0f, tapeCaptionWidth = 40.0f;
    // The goniometer's "M" centred over it, "S" at its side on the middle line.
    inline constexpr float axisHalfWidth = 8.0f, axisWidth = 16.0f, sideWidth = 14.0f;
    // "WIDTH" right-aligned, ending a caption side before the tape panel's end.
    inline constexpr float widthFromEnd = 56.0f, widthCaptionWidth = 52.0f;
    // The tape wave swings `waveRest` at rest and up to `waveReach` more with Motion; the width
    // arcs' radius is `arcShare` of the plot's height; the width's value `percentRow` above the
    // bottom.
    inline constexpr float waveRest = 1.6f, waveReach = 15.0f, arcShare = 0.52f;
    inline constexpr float percentHalfWidth = 40.0f, percentWidth = 80.0f, percentRow = 15.0f;
    // The ceiling: dashes `ceilingDash` every `ceilingEvery`, its value right-aligned under them.
    inline constexpr float ceilingDash = 4.0f, ceilingEvery = 8.0f, ceilFromEnd = 64.0f, ceilWidth = 60.0f;
    // The hiss dots over the top `hissReach` of the output panel; its captions on the foot row.
    inline constexpr float hissReach = 0.8f, outputCaptionWidth = 50.0f, hissFromEnd = 36.0f, hissWidth = 32.0f;
} // namespace stereo

namespace mod
{
    // "OFF" centred in a flat panel, a line broken `offRoom` around it.
    inline constexpr float offHalfWidth = 20.0f, offHalfHeight = 8.0f, offWidth = 40.0f, offHeight = 16.0f, offRoom = 4.0f;
    // The LFO's shape reaches `lfoReach` of the height at full depth; its playhead from
    // `playheadTop` to `playheadBottom` above the bottom.
    inline constexpr float lfoReach = 0.36f, playheadTop = 1.0f, playheadBottom = 18.0f;
    // The LFO's text row `lfoRow` above the bottom: shape, rate from `rateSide`, the route
    // right-aligned from `routeFromEnd` before the panel's end.
    inline constexpr float lfoRow = 31.0f, shapeWidth = 90.0f, rateSide = 80.0f, rateWidth = 70.0f, routeFromEnd = 220.0f,
                           routeWidth = 216.0f;
    inline constexpr float lfoCaptionWidth = 26.0f, envCaptionWidth = 28.0f;
    // The envelope's route from `envRouteSide` to a caption side before the end; its times
    // `timesRow` above the bottom, `timesTrim` short of the panel's width.
    inline constexpr float envRouteSide = 44.0f, envRouteTrim = 48.0f, timesRow = 28.0f, timesTrim = 60.0f;
} // namespace mod

} // namespace kelu::panel::scopeplot
