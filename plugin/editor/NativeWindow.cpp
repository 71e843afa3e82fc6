// X11: the size hints and the keyboard focus of the plug-in window, through the framework's own
// display connection and its lazily loaded Xlib.
// The framework's X11 declarations (its display, its Xlib symbols) come with its header only when asked.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "NativeWindow.h"

#include <vector>

namespace kelu::native
{

#if JUCE_LINUX || JUCE_BSD
namespace
{
    ::Window windowOf (juce::Component& component)
    {
        auto* peer = component.getPeer();
        return peer != nullptr ? (::Window) peer->getNativeHandle() : 0;
    }

    ::Display* display()
    {
        auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
        return system != nullptr ? system->getDisplay() : nullptr;
    }

    // The window's parent and root, or 0 for both when it is gone.
    std::pair<::Window, ::Window> parentAndRoot (::Display* d, ::Window w)
    {
        auto* x = juce::X11Symbols::getInstance();
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (x->xQueryTree (d, w, &root, &parent, &children, &count) == 0)
            return { 0, 0 };
        if (children != nullptr)
            x->xFree (children);
        return { parent, root };
    }

    // A window's property as 32-bit items (an empty list when it has none); `present` tells an
    // empty property from a missing one.
    std::vector<long> readProperty (::Display* d, ::Window w, ::Atom property, ::Atom type, long items, bool* present = nullptr)
    {
        auto* x = juce::X11Symbols::getInstance();
        ::Atom actualType = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        x->xGetWindowProperty (d, w, property, 0, items, False, type, &actualType, &format, &count, &after, &data);
        std::vector<long> values;
        if (data != nullptr && format == 32)
            values.assign (reinterpret_cast<const long*> (data), reinterpret_cast<const long*> (data) + count);
        if (data != nullptr)
            x->xFree (data);
        if (present != nullptr)
            *present = actualType != None;
        return values;
    }

    bool hasProperty (::Display* d, ::Window w, ::Atom property)
    {
        bool present = false;
        readProperty (d, w, property, AnyPropertyType, 1, &present);
        return present;
    }

    // The host's top-level window around `w`: the outermost window on the way to the root that a
    // window manager manages (it carries WM_STATE), or without a manager the child of the root.
    ::Window hostTopLevel (::Display* d, ::Window w)
    {
        const ::Atom wmState = juce::X11Symbols::getInstance()->xInternAtom (d, "WM_STATE", True);
        ::Window managed = 0, outermost = 0;
        for (::Window current = w; current != 0;)
        {
            const auto [parent, root] = parentAndRoot (d, current);
            if (parent == 0)
                return 0;
            if (wmState != None && hasProperty (d, current, wmState))
                managed = current;
            if (parent == root)
            {
                outermost = current;
                break;
            }
            current = parent;
        }
        return managed != 0 ? managed : outermost;
    }

    bool isWithin (::Display* d, ::Window w, ::Window ancestor)
    {
        for (::Window current = w; current != 0 && current != PointerRoot;)
        {
            if (current == ancestor)
                return true;
            const auto [parent, root] = parentAndRoot (d, current);
            if (current == root)
                return false;
            current = parent;
        }
        return false;
    }

    // WM_NORMAL_HINTS as stored: flags, x, y, width, height, the smallest and largest sizes, the
    // resize steps, the aspect ratios and the base size.
    bool hasSizeLimits (::Display* d, ::Window w, juce::Point<int> minimum, juce::Point<int> maximum, juce::Point<int> preferred)
    {
        const auto v = readProperty (d, w, XA_WM_NORMAL_HINTS, XA_WM_SIZE_HINTS, 18);
        constexpr long flags = PMinSize | PMaxSize | PBaseSize;
        return v.size() >= 17 && (v[0] & flags) == flags && v[5] == minimum.x && v[6] == minimum.y && v[7] == maximum.x
               && v[8] == maximum.y && v[15] == preferred.x && v[16] == preferred.y;
    }

    ::Window focusedWindow (::Display* d)
    {
        ::Window focus = 0;
        int revert = 0;
        juce::X11Symbols::getInstance()->xGetInputFocus (d, &focus, &revert);
        return focus;
    }
} // namespace

void publishSizeLimits (juce::Component& component, juce::Point<int> minimum, juce::Point<int> maximum, juce::Point<int> preferred)
{
    auto* d = display();
    const auto w = windowOf (component);
    if (d == nullptr || w == 0)
        return;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* x = juce::X11Symbols::getInstance();
    if (auto* hints = x->xAllocSizeHints())
    {
        // Written only when the framework has written over them, as it does when it moves the window.
        if (hasSizeLimits (d, w, minimum, maximum, preferred))
        {
            x->xFree (hints);
            return;
        }

        // The framework's own position and size, the limits and the size the editor asks for.
        const auto bounds = component.getPeer()->getBounds();
        hints->flags = USPosition | USSize | PMinSize | PMaxSize | PBaseSize;
        hints->x = bounds.getX();
        hints->y = bounds.getY();
        hints->width = bounds.getWidth();
        hints->height = bounds.getHeight();
        hints->base_width = preferred.x;
        hints->base_height = preferred.y;
        hints->min_width = minimum.x;
        hints->min_height = minimum.y;
        hints->max_width = maximum.x;
        hints->max_height = maximum.y;
        x->xSetWMNormalHints (d, w, hints);
        x->xFree (hints);
    }
}

bool holdsKeyboard (juce::Component& component)
{
    auto* d = display();
    const auto w = windowOf (component);
    if (d == nullptr || w == 0)
        return false;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    return isWithin (d, focusedWindow (d), w);
}

void returnKeyboardToHost (juce::Component& component)
{
    auto* d = display();
    const auto w = windowOf (component);
    if (d == nullptr || w == 0)
        return;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    if (! isWithin (d, focusedWindow (d), w))
        return; // the user has already gone elsewhere
    const auto host = hostTopLevel (d, w);
    if (host != 0 && host != w)
        juce::X11Symbols::getInstance()->xSetInputFocus (d, host, RevertToParent, CurrentTime);
}
#else
void publishSizeLimits (juce::Component&, juce::Point<int>, juce::Point<int>, juce::Point<int>)
{}
bool holdsKeyboard (juce::Component&) { return false; }
void returnKeyboardToHost (juce::Component&) {}
#endif

} // namespace kelu::native
