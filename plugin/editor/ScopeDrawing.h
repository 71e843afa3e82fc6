// What the module scope's pictures share: grid lines, dashed lines, history traces, and the
// colours and text rules they draw with.
#pragma once

#include <algorithm>
#include <array>
#include <functional>

#include "Look.h"

namespace kelu::scopedraw
{

using J = juce::Justification;

// Straight lines as the rectangles a stroke of their width covers: the same pixels as a
// drawn line, without building a path for each.
inline void hLine (juce::Graphics& g, float y, float x0, float x1, juce::Colour c, float width = 1.0f)
{
    g.setColour (c);
    g.fillRect (juce::Rectangle<float> (x0, y - width / 2.0f, x1 - x0, width));
    observeLine (g, { x0, y, x1, y }, width, c);
}

inline void vLine (juce::Graphics& g, float x, float y0, float y1, juce::Colour c, float width = 1.0f)
{
    g.setColour (c);
    g.fillRect (juce::Rectangle<float> (x - width / 2.0f, y0, width, y1 - y0));
    observeLine (g, { x, y0, x, y1 }, width, c);
}

// A straight line between two points.
inline void line (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, juce::Colour c, float width = 1.0f)
{
    g.setColour (c);
    g.drawLine ({ from, to }, width);
    observeLine (g, { from, to }, width, c);
}

// A horizontal dashed line: dashes `dash` long every `every`, from x0 to x1, leaving out the
// dashes that would strike through any of the `clear` boxes (with a little room around them).
inline void dashedLine (juce::Graphics& g, float y, float x0, float x1, float dash, float every, juce::Colour c,
                        std::initializer_list<juce::Rectangle<float>> clear = {})
{
    constexpr float room = 3.0f;
    g.setColour (c);
    juce::RectangleList<float> dashes;
    for (float x = x0; x < x1; x += every)
    {
        const juce::Rectangle<float> piece { x, y - 0.5f, juce::jmin (dash, x1 - x), 1.0f };
        if (std::any_of (clear.begin(), clear.end(), [&] (const auto& box) { return box.expanded (room).intersects (piece); }))
            continue;
        dashes.addWithoutMerging (piece);
        observeLine (g, { piece.getX(), y, piece.getRight(), y }, 1.0f, c);
    }
    g.fillRectList (dashes);
}

// A small label of a picture (below size 20, so it follows the text scale), drawn through `text`
// in its colour. Its ink is known before it is drawn, so that a line can leave room for it.
struct Label
{
    juce::String string;
    juce::Rectangle<float> area;
    float size;
    juce::Justification justification;
    float kerning = 0.0f;

    juce::Rectangle<float> ink() const
    {
        return inkBounds (font (size * paintTextScale, false, kerning), string, area, justification);
    }
    void draw (juce::Graphics& g, juce::Colour c) const { text (g, string, area, size, c, justification, kerning); }
};

// A thin plain stroke of a path, seen by a paint observer as the straight pieces it is drawn as.
inline void thinStroke (juce::Graphics& g, const juce::Path& path, juce::Colour c, float width = 1.0f)
{
    g.setColour (c);
    g.strokePath (path, juce::PathStrokeType (width));
    if (paintObserver != nullptr)
        for (juce::PathFlatteningIterator piece (path); piece.next();)
            observeLine (g, { piece.x1, piece.y1, piece.x2, piece.y2 }, width, c);
}

inline void disc (juce::Graphics& g, juce::Point<float> centre, float diameter, juce::Colour c)
{
    g.setColour (c);
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
}

// A finite value within [lo, hi]; lo for what is not a number.
inline float finite (float v, float lo, float hi) { return std::isfinite (v) ? juce::jlimit (lo, hi, v) : lo; }

// A history across a width: point i at x0 + i / (N - 1) of it, its value (with a slight living
// wobble unless asked without) mapped to y.
template <size_t N>
juce::Path historyTrace (const std::array<float, N>& history, float x0, float width, const std::function<float (float)>& toY,
                         bool wobble = true)
{
    // The wobble: 4 % of the value, a period every 2.5 pi points along the history.
    constexpr float wobbleDepth = 0.04f, wobbleRate = 0.4f;
    juce::Path path;
    for (size_t i = 0; i < N; ++i)
    {
        const float v = history[i] * (wobble ? 1.0f + wobbleDepth * std::sin (wobbleRate * (float) i) : 1.0f);
        const juce::Point<float> p { x0 + (float) i / (float) (N - 1) * width, toY (std::isfinite (v) ? v : 0.0f) };
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
    return path;
}

// The path closed down (or up) to a horizontal line, for filling the area it bounds.
inline juce::Path closedTo (juce::Path path, float y, float x0, float x1)
{
    path.lineTo (x1, y);
    path.lineTo (x0, y);
    path.closeSubPath();
    return path;
}

// A route's depth as the Mod picture writes it: "0" below 1 in magnitude, else rounded and
// signed when positive.
inline juce::String depthText (float depth)
{
    if (! (std::abs (depth) >= 1.0f))
        return "0";
    const int rounded = juce::roundToInt (depth);
    return (rounded > 0 ? "+" : "") + juce::String (rounded);
}

} // namespace kelu::scopedraw
