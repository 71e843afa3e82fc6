// RepaintRecorder: a window for a component that opens nothing on screen. It collects what
// the component asks to repaint, as a window's peer does, and paints just that region into an
// image when told, as the peer does on its next frame. For benchmarks and tests of what a tick
// repaints; no display is needed.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelu::hosting
{

class RepaintRecorder : public juce::Component
{
public:
    explicit RepaintRecorder (juce::Component& content); // sized to the content, which it holds
    ~RepaintRecorder() override;

    // The area asked for since the last paint, in the window's pixels.
    const juce::RectangleList<int>& pending() const noexcept { return dirty; }

    // Paints the pending area into `image` (the window's size) and forgets it; returns whether
    // there was anything to paint.
    bool paintPending (juce::Image& image);

private:
    class Peer;
    juce::ComponentPeer* createNewPeer (int style, void* nativeWindow) override;
    void resized() override;

    juce::Component& content;
    juce::RectangleList<int> dirty;
};

} // namespace kelu::hosting
