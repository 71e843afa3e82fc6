// What a host gives an editor in the tests: a window on the (virtual) display to embed it in,
// and X errors left to the host instead of ending the process.
#pragma once

#include <dlfcn.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelu::test
{

// A plug-in's framework leaves X errors to Xlib's default handler, which ends the process; a
// bare Xvfb without a window manager answers some window-manager queries with one. A host
// keeps its own handler: so do the tests.
inline void ignoreXErrors()
{
    using Handler = int (*) (void*, void*);
    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
        if (auto* setHandler = reinterpret_cast<Handler (*) (Handler)> (dlsym (x11, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });
}

// A window on the desktop, large enough for the largest editor.
inline std::unique_ptr<juce::Component> makeHostWindow()
{
    juce::Desktop::getInstance().getDisplays(); // connects to the display, loading Xlib
    ignoreXErrors();
    auto window = std::make_unique<juce::Component>();
    window->setSize (2000, 1500);
    window->addToDesktop (0);
    window->setVisible (true);
    return window;
}

} // namespace kelu::test
