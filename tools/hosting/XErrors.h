// A host's answer to X errors: kept, instead of Xlib's default that ends the process.
#pragma once

#include <dlfcn.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelu::hosting
{

// A plug-in's framework leaves X errors to Xlib's default handler, which ends the process; a
// bare Xvfb without a window manager answers some window-manager queries with one. A host
// keeps its own handler. Connects to the display first, so that Xlib is loaded.
inline void ignoreXErrors()
{
    juce::Desktop::getInstance().getDisplays();
    using Handler = int (*) (void*, void*);
    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
        if (auto* setHandler = reinterpret_cast<Handler (*) (Handler)> (dlsym (x11, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });
}

} // namespace kelu::hosting
