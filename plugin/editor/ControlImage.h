// ControlImage: keeps a control drawn as an image at the window's pixel scale and copies it
// whole-pixel onto the panel, so a panel repaint costs a copy per control, not a redraw.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelu
{

// The pixels covering an area of layout units at a pixel scale: whole pixels, rounded up, so
// the last partial row and column are covered too.
juce::Rectangle<int> pixelBounds (juce::Rectangle<float> area, float pixelScale);
juce::Image pixelImage (juce::Image::PixelFormat format, juce::Rectangle<float> area, float pixelScale);

// Draws an image made at a pixel scale back at that scale, at a place in layout units: a plain
// copy, placed on the nearest whole pixel when the place falls between two.
void drawPixelImage (juce::Graphics& g, const juce::Image& image, juce::Point<float> at, float pixelScale, float opacity = 1.0f);

class ControlImage : public juce::CachedComponentImage
{
public:
    explicit ControlImage (juce::Component& control) noexcept : owner (control) {}

    // Keeps the component drawn as an image from now on.
    static void attachTo (juce::Component& component) { component.setCachedComponentImage (new ControlImage (component)); }

    void paint (juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override { image = {}; }

private:
    juce::Component& owner;
    juce::Image image;
    juce::RectangleList<int> validArea;
    float scale = 0.0f;
};

} // namespace kelu
