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

// Mod: the LFO and envelope panels, each half the plot less `modGap`, `modGap` from the middle.
inline constexpr float modGap = 10.0f;

} // namespace kelu::panel::scopeplot
