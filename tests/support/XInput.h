// A user's hand for the tests: pointer and key events made by the X server's XTEST extension,
// so they reach whichever window is under the pointer or holds the focus, whatever code owns
// it (a plug-in's own copy of the framework too). Between events the message loop runs.
#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

namespace kelu::test
{

class XInput
{
public:
    XInput();
    ~XInput();
    XInput (const XInput&) = delete;
    XInput& operator= (const XInput&) = delete;

    // False without a display or without the extension.
    bool isAvailable() const noexcept { return available; }
    // True when a window manager runs on the display: a real desktop, not a test's own server.
    bool windowManagerRunning() const;

    void moveTo (juce::Point<int> screen);
    void click (juce::Point<int> screen);
    // A quick click: pressed and released with no pause between, as a hand or xdotool does.
    void tap (juce::Point<int> screen);
    // Pressed at `from`, moved to `to` in even steps, released there.
    void drag (juce::Point<int> from, juce::Point<int> to, int steps = 12);
    // A key by its X name ("Down", "Return", "End", "space", "a", ...), pressed and released.
    void key (const char* name, int times = 1);

    // What the screen shows: the windows mapped on the root (menus and dialogs are such
    // windows), the one of them that holds the keyboard focus (0 for none), and how many windows
    // lie nested at a point (the root counts one).
    std::vector<unsigned long> topLevelWindowIds() const;
    int topLevelWindows() const { return (int) topLevelWindowIds().size(); }
    unsigned long focusedTopLevelWindow() const;
    int depthAt (juce::Point<int> screen) const;
    // The window that holds the keyboard focus itself (0 for none or the pointer's root), the
    // innermost window at a point, and whether a window lies inside another (or is it).
    unsigned long focusedWindow() const;
    unsigned long windowAt (juce::Point<int> screen) const;
    bool isInside (unsigned long window, unsigned long ancestor) const;
    // A window anywhere below the root with this name (0 for none), and where a window stands
    // on the screen.
    unsigned long findWindowNamed (const juce::String& name) const;
    juce::Rectangle<int> screenBounds (unsigned long window) const;

    // Runs the message loop for a while, so the events just made are handled.
    static void settle (int milliseconds);

private:
    void button (bool down);

    void* display = nullptr;
    bool available = false;
};

} // namespace kelu::test
