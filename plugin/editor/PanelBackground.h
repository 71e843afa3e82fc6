// PanelBackground: the panel's living background kept as images at the window's pixel scale,
// drawing again only what changed, so a repaint is mostly a copy.
#pragma once

#include "PanelScene.h"

namespace kelu
{

class PanelBackground
{
public:
    // Paints the background of the scene, with the grain texture and, over it, the header,
    // rules, labels and logo, into the whole layout space.
    void paint (juce::Graphics& g, const scene::Scene& scene, const juce::Image& grain, const juce::Image& logo);

    // The animation time the background is drawn at: steps of 1/4 s. Its fastest light drifts
    // about 5 units a second, over a soft falloff hundreds of units wide, and its ribbons, at a
    // few thousandths of alpha, about 11: a step is no visible jump, and the background is
    // drawn again at most 4 times a second.
    static double steppedTime (double seconds) { return std::floor (seconds * 4.0) / 4.0; }

    // The part of the layout space whose pixels differ between the backgrounds of two scenes
    // (their times stepped), at the pixel scale last painted at: nothing for the same scene;
    // when only the time moved, what the time moves: the large lights only when the pixel the
    // drifting one is placed on or the opacity the breathing one is placed with changed;
    // anything else (or before a first paint), everything.
    juce::Rectangle<int> changedArea (const scene::Scene& before, const scene::Scene& after) const;

private:
    // The same picture straight into a context, keeping nothing (while a test watches).
    static void paintDirect (juce::Graphics& g, const scene::Scene& scene, const juce::Image& grain, const juce::Image& logo);
    void drawBase (const scene::Scene& scene, const juce::Image& grain);
    void drawSprites (const scene::Scene& scene);
    void drawFrame (const scene::Scene& scene, const juce::Image& logo);
    juce::Point<int> drifterPixel (const scene::Scene& scene) const;
    static float breatherOpacity (const scene::Scene& scene);

    float pixelScale = 0.0f, textScale = 0.0f;
    juce::Image scopeFrame; // the module scope's frame, at its own size
    juce::Rectangle<int> scopeFrameArea;
    scene::Scene baseScene, frameScene;
    juce::Image base;     // gradient, frame, the standing lights and the grain
    juce::Image drifter;  // the light that drifts sideways, at its own size
    juce::Image breather; // the light that breathes, at its fullest
    juce::Image frame;    // the whole background for frameScene, with the overlay
};

} // namespace kelu
