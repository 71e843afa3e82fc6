// RepaintRecorder: a peer that stands nowhere on screen and only records repaints.
#include "hosting/RepaintRecorder.h"

namespace kelu::hosting
{

// Stands in for a desktop window so that JUCE's own repaint and paint path runs with nothing
// shown. The recorder puts itself on the desktop, which makes JUCE call createNewPeer; from then
// on each repaint request reaches Peer::repaint, which adds it to the recorder's dirty list,
// clipped to the window. paintPending later hands that list to a software renderer as its clip and
// has the peer paint through it. The peer writes into the recorder's list, so it must be gone
// before the list is.
class RepaintRecorder::Peer : public juce::ComponentPeer
{
public:
    Peer (RepaintRecorder& w, int flags) : juce::ComponentPeer (w, flags), window (w) {}

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& b, bool) override { bounds = b; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return OptionalBorderSize { juce::BorderSize<int>() }; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return false; }
    void grabFocus() override {}
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
    void repaint (const juce::Rectangle<int>& area) override { window.dirty.add (area.getIntersection (bounds.withZeroOrigin())); }
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }

private:
    RepaintRecorder& window;
    juce::Rectangle<int> bounds;
};

RepaintRecorder::RepaintRecorder (juce::Component& c) : content (c)
{
    addAndMakeVisible (content);
    setOpaque (true);
    setSize (content.getWidth(), content.getHeight());
    addToDesktop (0);
    setVisible (true);
    // Adding and showing the window may itself ask for repaints; they are dropped so that
    // pending() starts empty.
    dirty.clear();
}

RepaintRecorder::~RepaintRecorder()
{
    // The peer is deleted here, while dirty still exists. The content is only detached, as it
    // belongs to the caller.
    removeFromDesktop();
    removeChildComponent (&content);
}

juce::ComponentPeer* RepaintRecorder::createNewPeer (int style, void*)
{
    return new Peer (*this, style);
}

void RepaintRecorder::resized()
{
    content.setBounds (getLocalBounds());
}

bool RepaintRecorder::paintPending (juce::Image& image)
{
    // Areas recorded before the window shrank may reach past its present edge.
    dirty.clipTo (getLocalBounds());
    if (dirty.isEmpty())
        return false;
    juce::LowLevelGraphicsSoftwareRenderer context (image, {}, dirty);
    // Cleared before painting, so that a repaint asked for while painting stays pending for the
    // next call.
    dirty.clear();
    if (auto* peer = getPeer())
        peer->handlePaint (context);
    return true;
}

} // namespace kelu::hosting
