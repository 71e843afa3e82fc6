// The panel's painted layers: the living background that moves with Warmth and the animation
// time, the unchanging overlay above it, and the rules of its texts and meters.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelu::scene
{

// What the background depends on.
struct Scene
{
    int palette = 0;
    int character = 0;
    float warmth = 0.0f; // W: the knob's position 0..1, or 0 while bypassed
    double time = 0.0;   // the animation time, seconds
    bool advanced = false;
    juce::Rectangle<int> scopeArea; // where the module scope stands, empty on the main page

    juce::Colour base() const;   // the palette's accent
    juce::Colour accent() const; // the base warmed toward amber by the Warmth
    bool operator== (const Scene& o) const
    {
        return palette == o.palette && character == o.character && warmth == o.warmth && time == o.time && advanced == o.advanced
               && scopeArea == o.scopeArea;
    }
};

// The background, bottom up: the palette's gradient, the frame and the two broad lights that
// stand still (paintBase); the two large lights that drift and breathe with the animation
// time, then, on the main page, the ribbons and rings, and the two small lights
// (paintRibbonsRingsAndSmallLights); the grain texture (paintGrain).
void paintBase (juce::Graphics& g, const Scene& scene);

struct Light
{
    juce::Rectangle<float> area;
    juce::Colour colour;
};
Light driftingLight (const Scene& scene);
Light breathingLight (const Scene& scene);
void paintRibbonsRingsAndSmallLights (juce::Graphics& g, const Scene& scene);
// What the animation time moves besides the two large lights, at a time: the small light that
// drifts and, on the main page, the ribbons and rings.
juce::Rectangle<float> movingArea (const Scene& scene);
void paintGrain (juce::Graphics& g, const juce::Image& grain);

// Logo, header rule, title, tagline, the swatches' caption, the preset frame, the bottom rule
// and labels and the maker line: the same on every paint.
void paintOverlay (juce::Graphics& g, const juce::Image& logo);

// The word under the knob for its position v (0..1, single precision).
juce::String statusWord (float v, bool bypassed);

// A loudness difference: a dash within +-0.05, else signed with one decimal and the unit.
juce::String loudnessText (float value, const juce::String& unit);

// A level's place on a meter: 0 at -48 dBFS and below (and for silence), 1 at 0 dBFS.
float meterPosition (float level);

// A held peak in dBFS with one decimal, or a dash at -60 dBFS and below.
juce::String peakText (float peak);

// A reduction in dB as the advanced page's readout shows it: "-3.2 dB", "0.0 dB".
juce::String reductionText (float decibels);

} // namespace kelu::scene
