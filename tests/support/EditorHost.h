// What a host gives an editor in the tests: a window on the (virtual) display to embed it in,
// and X errors left to the host instead of ending the process.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "hosting/XErrors.h"

namespace kelu::test
{

using kelu::hosting::ignoreXErrors;

// A window on the desktop, large enough for the largest editor.
inline std::unique_ptr<juce::Component> makeHostWindow()
{
    ignoreXErrors();
    auto window = std::make_unique<juce::Component>();
    window->setSize (2000, 1500);
    window->addToDesktop (0);
    window->setVisible (true);
    return window;
}

} // namespace kelu::test
