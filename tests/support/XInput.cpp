/*
 * Makes pointer and key events through the X server's XTEST extension and reads the window tree
 * back over the same connection. The constructor opens that connection, and the input and query
 * methods use it without testing it, so isAvailable() has to be true before they are called. Input
 * methods queue fake events, call XSync so the server has dealt with them, then settle() runs the
 * message loop so the receiving code can react. Queries don't run the loop: they show the tree as
 * it stands at that moment, so a caller waiting for a window must settle between tries.
 */
#include "support/XInput.h"

#include <gtest/gtest.h>

#include "hosting/Vst3Host.h"
#include "hosting/XErrors.h"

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
    // Xlib's default error handler exits the process on an error such as BadWindow.
    kelu::hosting::ignoreXErrors(); // a window may vanish between two queries
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // The null test comes first because the extension query needs an open connection. The four
    // numbers are filled in because the call demands them; nothing reads them.
    available = display != nullptr && XTestQueryExtension (asDisplay (display), &eventBase, &errorBase, &major, &minor);
}

XInput::~XInput()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

void XInput::settle (int milliseconds) { kelu::hosting::pumpMessages (milliseconds); }

bool XInput::windowManagerRunning() const
{
    auto* d = asDisplay (display);
    // True means look up only: the result is None if no client has ever created this atom on the
    // server. An atom outlives the client that made it, so finding it proves nothing yet and the
    // property itself is read next.
    const Atom check = XInternAtom (d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty (d, DefaultRootWindow (d), check, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data);
    if (data != nullptr)
        XFree (data);
    // A missing property leaves the type None, so the type decides and the value is not looked at.
    return type != None;
}

std::vector<unsigned long> XInput::topLevelWindowIds() const
{
    auto* d = asDisplay (display);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::vector<unsigned long> mapped;
    if (XQueryTree (d, DefaultRootWindow (d), &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes;
            // A window closed since XQueryTree makes the attribute call return 0 and is skipped,
            // as are unmapped windows, which the root keeps as children.
            if (XGetWindowAttributes (d, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
                mapped.push_back (children[i]);
        }
        XFree (children);
    }
    return mapped;
}

unsigned long XInput::focusedTopLevelWindow() const
{
    auto* d = asDisplay (display);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus (d, &focus, &revert);
    // Up to the child of the root it lies in.
    for (Window w = focus; w != None && w != PointerRoot;)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (d, w, &root, &parent, &children, &count) == 0)
            return 0;
        if (children != nullptr)
            XFree (children);
        // With the focus in a field inside a dialog, the climb goes field, dialog, and stops there
        // because the dialog's parent is the root. Focus on the root itself has parent None, which
        // ends the loop and gives 0.
        if (parent == root)
            return w;
        w = parent;
    }
    return 0;
}

unsigned long XInput::focusedWindow() const
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus (asDisplay (display), &focus, &revert);
    // None is already 0, so PointerRoot is the one special value that needs mapping.
    return focus == PointerRoot ? 0 : focus;
}

unsigned long XInput::windowAt (juce::Point<int> screen) const
{
    auto* d = asDisplay (display);
    Window current = DefaultRootWindow (d), child = None;
    int x = screen.x, y = screen.y;
    // Translating from a window to itself leaves x and y unchanged; the call is made for its last
    // result, the mapped child containing the point. None there means the current window is the
    // innermost, which is the root over a bare desktop.
    while (XTranslateCoordinates (d, current, current, x, y, &x, &y, &child) != 0 && child != None)
    {
        Window unused = None;
        // Moves x and y into the child's coordinates for the next round. The child result goes to
        // a separate variable because `child` is still needed on the next line.
        XTranslateCoordinates (d, current, child, x, y, &x, &y, &unused);
        current = child;
    }
    return current;
}

bool XInput::isInside (unsigned long window, unsigned long ancestor) const
{
    auto* d = asDisplay (display);
    for (Window w = window; w != None && w != PointerRoot;)
    {
        // Tested before the root check below, so a window counts as inside itself and the root
        // counts as an ancestor.
        if (w == ancestor)
            return true;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (d, w, &root, &parent, &children, &count) == 0)
            return false;
        if (children != nullptr)
            XFree (children);
        if (w == root)
            return false;
        w = parent;
    }
    return false;
}

// Searches depth first with a vector as the stack, starting with the root itself. The name must
// match in full, and the first match wins when several windows share it.
unsigned long XInput::findWindowNamed (const juce::String& name) const
{
    auto* d = asDisplay (display);
    std::vector<Window> pending { DefaultRootWindow (d) };
    while (! pending.empty())
    {
        const Window w = pending.back();
        pending.pop_back();
        char* windowName = nullptr;
        if (XFetchName (d, w, &windowName) != 0 && windowName != nullptr)
        {
            const bool found = name == windowName;
            XFree (windowName);
            if (found)
                return w;
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (d, w, &root, &parent, &children, &count) != 0 && children != nullptr)
        {
            // XQueryTree lists children from bottom to top and the search takes from the back, so
            // the topmost sibling is tried first.
            pending.insert (pending.end(), children, children + count);
            XFree (children);
        }
    }
    return 0;
}

// The attributes give a position relative to the parent, so the window's own origin is translated
// to the root instead. If the window has gone, the result is an empty rectangle.
juce::Rectangle<int> XInput::screenBounds (unsigned long window) const
{
    auto* d = asDisplay (display);
    XWindowAttributes attributes;
    Window child = None;
    int x = 0, y = 0;
    if (XGetWindowAttributes (d, window, &attributes) == 0
        || XTranslateCoordinates (d, window, DefaultRootWindow (d), 0, 0, &x, &y, &child) == 0)
        return {};
    return { x, y, attributes.width, attributes.height };
}

// Descends like windowAt(), counting levels: 1 over the bare root, 3 over a top-level window with
// one child at the point.
int XInput::depthAt (juce::Point<int> screen) const
{
    auto* d = asDisplay (display);
    int depth = 1;
    Window current = DefaultRootWindow (d), child = None, unused = None;
    int x = screen.x, y = screen.y; // in the current window's coordinates
    while (XTranslateCoordinates (d, current, current, x, y, &x, &y, &child) != 0 && child != None)
    {
        XTranslateCoordinates (d, current, child, x, y, &x, &y, &unused);
        current = child;
        ++depth;
    }
    return depth;
}

void XInput::moveTo (juce::Point<int> screen)
{
    // Screen -1 means the one the pointer is on. The last argument of the XTEST calls is a delay
    // in milliseconds, and CurrentTime is 0, so the event is made at once.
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

// Each of the three calls runs the message loop, so the press is handled before the release is
// made. tap() is the variant without that gap.
void XInput::click (juce::Point<int> screen)
{
    moveTo (screen);
    button (true);
    button (false);
}

void XInput::tap (juce::Point<int> screen)
{
    moveTo (screen);
    XTestFakeButtonEvent (asDisplay (display), 1, True, CurrentTime);
    XTestFakeButtonEvent (asDisplay (display), 1, False, CurrentTime);
    // One sync for both events, so the release may already be queued while the press is being
    // handled.
    XSync (asDisplay (display), False);
    settle (eventPause);
}

void XInput::drag (juce::Point<int> from, juce::Point<int> to, int steps)
{
    moveTo (from);
    button (true);
    // Multiplying before dividing keeps the integer steps even: over 100 pixels in 12 steps the
    // first lands at 8 and the last exactly on `to`.
    for (int i = 1; i <= steps; ++i)
        moveTo (from + (to - from) * i / steps);
    button (false);
}

void XInput::key (const char* name, int times)
{
    // Just the key's code is sent, with no modifier, so "A" presses the same key as "a". An
    // unknown name gives code 0.
    const auto code = XKeysymToKeycode (asDisplay (display), XStringToKeysym (name));
    if (code == 0)
    {
        // ADD_FAILURE records the failure but doesn't leave the function, hence the return.
        ADD_FAILURE() << "no key " << name << " on this display";
        return;
    }
    for (int i = 0; i < times; ++i)
    {
        XTestFakeKeyEvent (asDisplay (display), code, True, CurrentTime);
        XTestFakeKeyEvent (asDisplay (display), code, False, CurrentTime);
        XSync (asDisplay (display), False); // the events are in the windows' queues
        settle (eventPause);
    }
}

} // namespace kelu::test
