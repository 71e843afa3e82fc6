// What a host gives an editor in the tests: a window on the (virtual) display to embed it in,
// a host's plug-in window around a hosted plug-in's editor, and X errors left to the host
// instead of ending the process.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "hosting/Vst3Host.h"
#include "hosting/XErrors.h"

namespace juce
{
// The message loop's single step (see tools/hosting/Vst3Host.cpp).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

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

// A plug-in window as a host makes one: a desktop window around the editor, following its size.
class PluginWindow : public juce::Component
{
public:
    explicit PluginWindow (juce::AudioPluginInstance& plugin)
    {
        setSize (100, 100);
        addToDesktop (0);
        setVisible (true);
        editor.reset (plugin.createEditorIfNeeded());
        if (editor != nullptr)
        {
            addAndMakeVisible (*editor);
            childBoundsChanged (editor.get());
        }
    }

    // JUCE 7.0.5's XEmbedComponent answers a ConfigureNotify from the plug-in's window with an
    // asynchronous call to itself, which would outlive it: what is queued runs before closing.
    ~PluginWindow() override
    {
        for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
        editor.reset();
    }

    juce::AudioProcessorEditor* getEditor() const { return editor.get(); }

    void childBoundsChanged (juce::Component* child) override { setSize (child->getWidth(), child->getHeight()); }

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

} // namespace kelu::test
