// ShownPart: a piece of the panel's painting that changes while the window is open, as one tick
// shows it; a tick repaints a part only when it differs from the last tick's.
#pragma once

#include <array>

#include <juce_graphics/juce_graphics.h>

namespace kelu
{

struct ShownPart
{
    juce::Rectangle<float> area;
    juce::String text;
    std::array<float, 3> values {};
    bool operator== (const ShownPart& o) const { return area == o.area && text == o.text && values == o.values; }
};

} // namespace kelu
