// What the editor tells the window system of the plug-in window it lives in: its size limits,
// so a host that reads them lets it shrink, and the keyboard handed back to the host's window.
// Nothing happens on a platform without such windows, or before the editor is on screen.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelu::native
{

// Publishes the smallest and largest size of the component's window, and the size it prefers
// (as the base size, which embedding hosts take for the natural size), as the window's size
// hints, unless they are there already; the framework writes over them whenever it sets the
// window's bounds, so this is called again after resizes and on ticks.
void publishSizeLimits (juce::Component& component, juce::Point<int> minimum, juce::Point<int> maximum, juce::Point<int> preferred);

// When the window system's keyboard focus lies in the component's window, hands it to the host's
// top-level window around it, so the host's own keys work again.
void returnKeyboardToHost (juce::Component& component);

// True when the window system's keyboard focus lies in the component's window.
bool holdsKeyboard (juce::Component& component);

} // namespace kelu::native
