// The wide, faint layers of a luminous trace (a polyline going steadily rightwards), found
// column by column and placed as images: the renderer's own stroke of such a trace pays for
// every place the stroke overlaps itself on every scanline, and a wide stroke of a jagged
// trace overlaps itself everywhere.
#pragma once

#include <initializer_list>

#include <juce_graphics/juce_graphics.h>

namespace kelu
{

struct GlowLayer
{
    float width, alpha;
};

// Paints the layers one over the other in `colour` (its alpha replaced by each layer's): each
// the region a stroke of its width with curved joints and rounded caps covers. Only for a path
// of one open run of straight pieces whose points go strictly rightwards, and that climbs and
// falls at least twice as far as it goes across; any other path (a gentle curve, curves, closed
// or several runs, a step back or straight down, a value that is not finite) is left unpainted
// and gives false, and the caller strokes it as it is.
//
// Why a column is enough: where the trace is a function of x, every column meets the stroke in
// one unbroken stretch (the trace crosses each height between two of its points within reach),
// from the highest to the lowest point that any piece's capsule reaches in that column. A
// pixel's coverage is the share of it those stretches cover, over 4 to 16 columns across it
// (more for a brighter layer).
bool paintTraceGlow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, std::initializer_list<GlowLayer> layers);

} // namespace kelu
