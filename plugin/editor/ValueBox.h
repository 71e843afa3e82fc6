// The cards' value box: a label that opens a text field on a click. The field keeps the keyboard
// it was given even when a window system's late focus event hands the framework's focus back to
// an older control, and once the user leaves it by a key (Return, Escape, Tab) it gives the
// window system's keyboard back to the host's window.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelu
{

class KeyboardKeepingField : public juce::TextEditor, private juce::FocusChangeListener, private juce::Timer
{
public:
    explicit KeyboardKeepingField (const juce::String& name);
    ~KeyboardKeepingField() override;

    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void globalFocusChanged (juce::Component* focused) override;
    void timerCallback() override;
    void takeFocusBack();

    bool holdsFocus = false;   // told it gained the focus, and not yet that it lost it
    bool hadFocus = false;     // has held it since it opened
    juce::uint32 openedMs = 0; // until a second after this, a field that never had the focus asks again
    bool leftByKey = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardKeepingField)
};

class ValueBoxLabel : public juce::Label
{
public:
    ValueBoxLabel() : juce::Label ({}, {}) {}

    // The wheel belongs to the slider, and screen readers read the slider, not its box.
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return createIgnoredAccessibilityHandler (*this);
    }

protected:
    juce::TextEditor* createEditorComponent() override;
};

} // namespace kelu
