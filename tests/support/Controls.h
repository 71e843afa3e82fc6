// Finds a control of the editor by its name, as a user finds it by what it shows or says: the
// parts keep their controls to themselves.
#pragma once

#include <stdexcept>

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelu::test
{

inline juce::Component* findNamed (juce::Component& root, const juce::String& name)
{
    for (auto* child : root.getChildren())
    {
        if (child->getName() == name)
            return child;
        if (auto* found = findNamed (*child, name))
            return found;
    }
    return nullptr;
}

// The control of that name and kind within root; a test that asks for one that is not there fails.
template <typename Control = juce::Component>
Control& named (juce::Component& root, const juce::String& name)
{
    if (auto* control = dynamic_cast<Control*> (findNamed (root, name)))
        return *control;
    throw std::runtime_error ("no control named \"" + name.toStdString() + "\"");
}

// A detail card's slider, by its parameter's id.
inline juce::Slider& cardSlider (juce::Component& root, const juce::String& id)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (named (root, id + " detail card").findChildWithID (id)))
        return *slider;
    throw std::runtime_error ("no slider in the card of " + id.toStdString());
}

// Whether the component shows within root: it and every parent up to root are visible.
inline bool shownIn (const juce::Component& root, const juce::Component& c)
{
    for (auto* p = &c; p != &root; p = p->getParentComponent())
        if (p == nullptr || ! p->isVisible())
            return false;
    return true;
}

} // namespace kelu::test
