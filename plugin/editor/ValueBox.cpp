// The value box's label and its keyboard-keeping text field.
#include "ValueBox.h"

#include "NativeWindow.h"

namespace kelu
{

namespace
{
    constexpr juce::uint32 askForFocusMs = 1000; // how long a field that never got the keyboard asks
    constexpr int askIntervalMs = 20;
} // namespace

KeyboardKeepingField::KeyboardKeepingField (const juce::String& name)
    : juce::TextEditor (name), openedMs (juce::Time::getMillisecondCounter())
{
    // The opening selects the whole text; a later return of the window's focus keeps the caret.
    setSelectAllWhenFocused (false);
    juce::Desktop::getInstance().addFocusChangeListener (this);
    startTimer (askIntervalMs);
}

KeyboardKeepingField::~KeyboardKeepingField()
{
    stopTimer();
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    if (leftByKey)
        native::returnKeyboardToHost (*this);
}

void KeyboardKeepingField::focusGained (FocusChangeType cause)
{
    holdsFocus = hadFocus = true;
    juce::TextEditor::focusGained (cause);
}

void KeyboardKeepingField::focusLost (FocusChangeType cause)
{
    holdsFocus = false;
    juce::TextEditor::focusLost (cause);
}

bool KeyboardKeepingField::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey || key == juce::KeyPress::escapeKey || key == juce::KeyPress::tabKey)
        leftByKey = true;
    return juce::TextEditor::keyPressed (key);
}

// A window system that moves its focus away and back around a click (a window manager does)
// makes the framework give its focus back to the control that had it before, without telling
// this field, which then shows its caret while the keys go to that control; or the focus was not
// this window's yet when the field opened. Either way the field takes the focus (back), with the
// selection as it was.
void KeyboardKeepingField::globalFocusChanged (juce::Component* focused)
{
    if (focused != this && (holdsFocus || ! hadFocus))
        takeFocusBack();
}

void KeyboardKeepingField::timerCallback()
{
    if (hadFocus || juce::Time::getMillisecondCounter() - openedMs > askForFocusMs)
        stopTimer();
    else
        takeFocusBack();
}

void KeyboardKeepingField::takeFocusBack()
{
    if (! isShowing() || hasKeyboardFocus (false) || (! hadFocus && juce::Time::getMillisecondCounter() - openedMs > askForFocusMs))
        return;
    const auto selected = getHighlightedRegion();
    const int caretAt = getCaretPosition();
    grabKeyboardFocus();
    if (selected.isEmpty())
        setCaretPosition (caretAt);
    else
        setHighlightedRegion (selected);
}

juce::TextEditor* ValueBoxLabel::createEditorComponent()
{
    // As the framework's label makes its field, with the label's font and colours.
    auto* field = new KeyboardKeepingField (getName());
    field->applyFontToAllText (getLookAndFeel().getLabelFont (*this));
    copyAllExplicitColoursTo (*field);
    for (const auto& [labelId, fieldId] : { std::pair { textWhenEditingColourId, juce::TextEditor::textColourId },
                                            std::pair { backgroundWhenEditingColourId, juce::TextEditor::backgroundColourId },
                                            std::pair { outlineWhenEditingColourId, juce::TextEditor::focusedOutlineColourId } })
        if (isColourSpecified (labelId))
            field->setColour (fieldId, findColour (labelId));
    return field;
}

} // namespace kelu
