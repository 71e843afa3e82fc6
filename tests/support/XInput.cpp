#include "support/XInput.h"

#include "hosting/Vst3Host.h"

// After the framework's headers: X11 defines names such as KeyPress and None as macros.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace kelu::test
{

namespace
{
Display* asDisplay (void* d) { return static_cast<Display*> (d); }
constexpr int eventPause = 30; // ms for the server and the message loop between events
} // namespace

XInput::XInput() : display (XOpenDisplay (nullptr))
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    available = display != nullptr && XTestQueryExtension (asDisplay (display), &eventBase, &errorBase, &major, &minor);
}

XInput::~XInput()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

void XInput::settle (int milliseconds) { kelu::hosting::pumpMessages (milliseconds); }

int XInput::topLevelWindows() const
{
    auto* d = asDisplay (display);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    int mapped = 0;
    if (XQueryTree (d, DefaultRootWindow (d), &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes;
            if (XGetWindowAttributes (d, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
                ++mapped;
        }
        XFree (children);
    }
    return mapped;
}

unsigned long XInput::focusedWindow() const
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus (asDisplay (display), &focus, &revert);
    return focus;
}

void XInput::moveTo (juce::Point<int> screen)
{
    XTestFakeMotionEvent (asDisplay (display), -1, screen.x, screen.y, CurrentTime);
    XSync (asDisplay (display), False); // the events are in the windows' queues
    settle (eventPause);
}

void XInput::button (bool down)
{
    XTestFakeButtonEvent (asDisplay (display), 1, down ? True : False, CurrentTime);
    XSync (asDisplay (display), False); // the events are in the windows' queues
    settle (eventPause);
}

void XInput::click (juce::Point<int> screen)
{
    moveTo (screen);
    button (true);
    button (false);
}

void XInput::drag (juce::Point<int> from, juce::Point<int> to, int steps)
{
    moveTo (from);
    button (true);
    for (int i = 1; i <= steps; ++i)
        moveTo (from + (to - from) * i / steps);
    button (false);
}

void XInput::key (const char* name, int times)
{
    const auto code = XKeysymToKeycode (asDisplay (display), XStringToKeysym (name));
    for (int i = 0; i < times; ++i)
    {
        XTestFakeKeyEvent (asDisplay (display), code, True, CurrentTime);
        XTestFakeKeyEvent (asDisplay (display), code, False, CurrentTime);
        XSync (asDisplay (display), False); // the events are in the windows' queues
        settle (eventPause);
    }
}

} // namespace kelu::test
