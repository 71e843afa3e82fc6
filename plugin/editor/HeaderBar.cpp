// The header's buttons: their specs, actions and the states refresh copies from the processor.
#include "HeaderBar.h"

#include "PluginProcessor.h"

namespace kelu
{

HeaderBar::HeaderBar (KeluAudioProcessor& p, std::function<void (bool)> changedToUse, std::function<void (bool)> pageChosen,
                      std::function<void (const UiSettings&)> uiSettingsChosenToUse)
    : processor (p), changed (std::move (changedToUse)), uiSettingsChosen (std::move (uiSettingsChosenToUse)), controls (p)
{
    // The bar is laid over the whole content, so clicks that miss its buttons must fall through to
    // the parts beneath.
    setInterceptsMouseClicks (false, true);
    controls.addButton (*this, bypassButton, panel::bypass);
    controls.addButton (*this, motionButton, panel::motion);
    controls.addButton (*this, previousButton, panel::previous);
    previousButton.onClick = [this] { selectPreset (-1); };
    controls.addButton (*this, nextButton, panel::next);
    nextButton.onClick = [this] { selectPreset (+1); };
    controls.addButton (*this, presetButton, panel::preset);
    presetButton.onClick = [this] { showPresets(); };
    for (int i = 0; i < 3; ++i)
    {
        auto& swatch = paletteButtons[(size_t) i];
        controls.addButton (*this, swatch, panel::palettes[(size_t) i]);
        swatch.getProperties().set ("paletteIndex", i);
        // The index is captured by value, since the loop variable is gone by the time of a click.
        // The parameter is set before changed runs, so whatever follows reads the new palette.
        swatch.onClick = [this, i] {
            controls.setWithGesture (param::palette, (float) i);
            changed (true);
        };
    }

    controls.addButton (*this, mainTab, panel::mainTab);
    // Each tab keeps its own copy of pageChosen, because the constructor's parameter does not
    // outlive it and no member holds it.
    mainTab.onClick = [pageChosen] { pageChosen (false); };
    controls.addButton (*this, advancedTab, panel::advancedTab);
    advancedTab.onClick = [pageChosen] { pageChosen (true); };

    controls.addButton (*this, interfaceButton, panel::interfaceSettings);
    interfaceButton.onClick = [this] { showInterfaceMenu(); };
    controls.addButton (*this, undoButton, panel::undo);
    undoButton.onClick = [this] {
        processor.undo();
        changed (true);
    };
    controls.addButton (*this, redoButton, panel::redo);
    redoButton.onClick = [this] {
        processor.redo();
        changed (true);
    };
    // Both slot buttons share one handler. The slot is captured as slot = slot because C++17 does
    // not let a lambda capture a structured binding directly.
    for (auto [button, spec, slot] : { std::tuple { &slotAButton, &panel::slotA, 0 }, { &slotBButton, &panel::slotB, 1 } })
    {
        controls.addButton (*this, *button, *spec);
        button->onClick = [this, slot = slot] {
            // A click on the slot already active must not switch away from it; changed is still
            // called.
            if (processor.getActiveSlot() != slot)
                processor.switchAB();
            changed (true);
        };
    }
    controls.addButton (*this, copyButton, panel::copy);
    copyButton.onClick = [this] {
        processor.copyActiveToOther();
        // Passes false, unlike the other actions here: the copy goes to the slot that is not
        // active.
        changed (false);
    };
    controls.addButton (*this, varyButton, panel::vary);
    varyButton.onClick = [this] {
        // Every click draws a new seed, so repeated clicks do not repeat one variation.
        processor.varySound (0.12f, (juce::uint32) juce::Random::getSystemRandom().nextInt());
        changed (true);
    };
}

HeaderBar::~HeaderBar()
{
    // A menu or the save dialog still open answers "dismissed", which changes nothing.
    if (auto* window = dialog.getComponent())
    {
        // The window can outlive this header, so it lets go of the look first. Its modal callback
        // arrives later, finds its SafePointer null and does nothing.
        window->setLookAndFeel (nullptr);
        window->exitModalState (0);
    }
}

void HeaderBar::resized()
{
    // Pairs each single button with its place in the layout table. A button added in the
    // constructor needs an entry here too, or it keeps empty bounds and stays unseen; the swatches
    // are placed by their own loop below.
    const std::pair<juce::Button*, const panel::ButtonSpec*> fixed[] = {
        { &bypassButton, &panel::bypass },
        { &motionButton, &panel::motion },
        { &previousButton, &panel::previous },
        { &presetButton, &panel::preset },
        { &nextButton, &panel::next },
        { &interfaceButton, &panel::interfaceSettings },
        { &undoButton, &panel::undo },
        { &redoButton, &panel::redo },
        { &slotAButton, &panel::slotA },
        { &slotBButton, &panel::slotB },
        { &copyButton, &panel::copy },
        { &varyButton, &panel::vary },
        { &mainTab, &panel::mainTab },
        { &advancedTab, &panel::advancedTab },
    };
    for (auto [button, spec] : fixed)
        button->setBounds (spec->bounds.rect());
    for (size_t i = 0; i < 3; ++i)
        paletteButtons[i].setBounds (panel::palettes[i].bounds.rect());
}

void HeaderBar::setPageShown (bool advanced)
{
    // Without dontSendNotification the toggle would count as a click and call pageChosen from
    // within the page change itself.
    mainTab.setToggleState (! advanced, juce::dontSendNotification);
    advancedTab.setToggleState (advanced, juce::dontSendNotification);
}

void HeaderBar::refresh()
{
    const int palette = (int) processor.rawValue (param::palette);
    // Exactly the swatch matching the parameter is lit, so a change made elsewhere, such as by
    // undo or a preset, shows here as well. A value outside 0 to 2 lights none.
    for (int i = 0; i < 3; ++i)
        paletteButtons[(size_t) i].setToggleState (i == palette, juce::dontSendNotification);

    const auto status = processor.getHeaderStatus();
    // The star marks a preset changed since it was loaded or saved.
    presetButton.setButtonText (status.presetName + (status.presetModified ? " *" : ""));
    undoButton.setEnabled (status.canUndo);
    redoButton.setEnabled (status.canRedo);

    const int slot = status.activeSlot;
    slotAButton.setToggleState (slot == 0, juce::dontSendNotification);
    slotBButton.setToggleState (slot == 1, juce::dontSendNotification);
    // The label shows the copy's direction, from the active slot to the other: slot 0 reads A,
    // arrow, B. The literals are split after the arrow's last byte because a hex escape takes
    // every hex digit that follows, and A and B are hex digits.
    copyButton.setButtonText (juce::String::fromUTF8 (slot == 0 ? "A\xe2\x86\x92"
                                                                  "B"
                                                                : "B\xe2\x86\x92"
                                                                  "A"));
}

} // namespace kelu
