// ControlImage: keeps a control drawn as an image at the window's pixel scale and copies it
// whole-pixel onto the panel, so a panel repaint costs a copy per control, not a redraw.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelu
{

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
