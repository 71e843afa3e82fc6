// ControlImage: draws what changed into the image, then copies the image to the panel.
#include "ControlImage.h"

#include "Look.h"

namespace kelu
{

juce::Rectangle<int> pixelBounds (juce::Rectangle<float> area, float pixelScale)
{
    // Rounded up and never below 1, so an empty area still gives a valid image: 10.2 units at
    // scale 1.5 are 15.3 pixels, kept as 16.
    return { juce::jmax (1, (int) std::ceil (area.getWidth() * pixelScale)), juce::jmax (1, (int) std::ceil (area.getHeight() * pixelScale)) };
}

juce::Image pixelImage (juce::Image::PixelFormat format, juce::Rectangle<float> area, float pixelScale)
{
    const auto pixels = pixelBounds (area, pixelScale);
    // Only ARGB images are cleared here; for another format the caller has to paint every pixel.
    return { format, pixels.getWidth(), pixels.getHeight(), format == juce::Image::ARGB };
}

void drawPixelImage (juce::Graphics& g, const juce::Image& image, juce::Point<float> at, float pixelScale, float opacity)
{
    const juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setOpacity (opacity);
    // Undoes the pixel scale: 150 pixels at scale 1.5 cover 100 layout units.
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / pixelScale).translated (at));
}

void ControlImage::paint (juce::Graphics& g)
{
    if (paintObserver != nullptr) // a test watches each text and line: drawn straight through
    {
        owner.paintEntireComponent (g, true);
        return;
    }
    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto bounds = owner.getLocalBounds();
    // A new scale or size makes the kept pixels useless, so the image is made afresh and nothing
    // in it counts as valid.
    if (! image.isValid() || pixelScale != scale || image.getBounds() != pixelBounds (bounds.toFloat(), pixelScale))
    {
        scale = pixelScale;
        image = pixelImage (juce::Image::ARGB, bounds.toFloat(), pixelScale);
        validArea.clear();
    }

    if (! validArea.containsRectangle (bounds))
    {
        juce::Graphics ig (image);
        auto& context = ig.getInternalContext();
        context.addTransform (juce::AffineTransform::scale (scale));
        // Valid areas are clipped out, so only the stale rest is erased and redrawn.
        for (const auto& area : validArea)
            context.excludeClipRectangle (area);
        context.setFill (juce::Colours::transparentBlack);
        // The true replaces pixels instead of blending; otherwise translucent parts would build up
        // over the old drawing.
        context.fillRect (bounds, true);
        context.setFill (juce::Colours::black);
        // The true leaves the component's alpha out of the image, as drawPixelImage applies it
        // below.
        owner.paintEntireComponent (ig, true);
        validArea = bounds;
    }

    drawPixelImage (g, image, {}, scale, owner.getAlpha());
}

bool ControlImage::invalidateAll()
{
    validArea.clear();
    return true;
}

bool ControlImage::invalidate (const juce::Rectangle<int>& area)
{
    // Only marks the area stale; the drawing waits for the next paint. Returning true lets the
    // repaint go on to the parent.
    validArea.subtract (area);
    return true;
}

} // namespace kelu
