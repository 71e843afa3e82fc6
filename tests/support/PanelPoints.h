// Where a user clicks on a hosted editor: the panel's boxes in layout units mapped to the
// screen, and a wait on what the screen or the host shows.
#pragma once

#include <functional>

#include "Cards.h"
#include "PanelLayout.h"
#include "ParameterViews.h"
#include "PluginEditor.h"
#include "UiSettings.h"
#include "support/XInput.h"

namespace kelu::test
{

// Runs the message loop until `done` holds, for at most a few seconds (a loaded machine).
inline bool eventually (const std::function<bool()>& done, int milliseconds = 5000)
{
    for (const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds; ! done();)
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        XInput::settle (10);
    }
    return true;
}

// The value box of a card's slider: at the slider's right, as wide as the text scale of a new
// user's settings makes it.
inline kelu::panel::Box valueBox (int group, int k)
{
    const auto card = kelu::panel::cardBounds (k, kelu::panel::cardRows ((int) kelu::cardsForGroup (group).size()));
    const auto slider = kelu::panel::cardControlBounds (card.w).translated (card.x, card.y);
    const int width = kelu::panel::valueBoxWidth (kelu::effectiveTextScale (kelu::UiSettings {}));
    return { slider.getRight() - width, slider.getCentreY() - 11, width, 23 };
}

// The centre of a box of the panel, for an editor whose window stands at `editor` on the screen.
inline juce::Point<int> screenPoint (juce::Rectangle<int> editor, kelu::panel::Box box)
{
    const double scale = editor.getWidth() / (double) KeluAudioProcessorEditor::layoutWidth;
    return editor.getPosition() + juce::Point<double> ((box.x + 0.5 * box.w) * scale, (box.y + 0.5 * box.h) * scale).roundToInt();
}

} // namespace kelu::test
