// ControlImage: draws what changed into the image, then copies the image to the panel.
#include "ControlImage.h"

namespace kelu
{

void ControlImage::paint (juce::Graphics& g)
{
    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto bounds = owner.getLocalBounds();
    const int width = juce::jmax (1, (int) std::ceil ((float) bounds.getWidth() * pixelScale));
    const int height = juce::jmax (1, (int) std::ceil ((float) bounds.getHeight() * pixelScale));

    if (! image.isValid() || pixelScale != scale || image.getWidth() != width || image.getHeight() != height)
    {
        scale = pixelScale;
        image = juce::Image (juce::Image::ARGB, width, height, true);
        validArea.clear();
    }

    if (! validArea.containsRectangle (bounds))
    {
        juce::Graphics ig (image);
        auto& context = ig.getInternalContext();
        context.addTransform (juce::AffineTransform::scale (scale));
        for (const auto& area : validArea)
            context.excludeClipRectangle (area);
        context.setFill (juce::Colours::transparentBlack);
        context.fillRect (bounds, true);
        context.setFill (juce::Colours::black);
        owner.paintEntireComponent (ig, true);
        validArea = bounds;
    }

    // Pixels back to the scale they were drawn at: the copy is a plain blit, placed on the
    // nearest whole pixel when the control's place falls between two.
    const juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale), false);
}

bool ControlImage::invalidateAll()
{
    validArea.clear();
    return true;
}

bool ControlImage::invalidate (const juce::Rectangle<int>& area)
{
    validArea.subtract (area);
    return true;
}

} // namespace kelu
