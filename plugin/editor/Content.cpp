// The content's construction: every control with its name, role, text, tooltip and parameter
// or action, in front-to-back order, and the undo grouping of mouse presses.
#include "Content.h"

#include "ControlImage.h"
#include "Grain.h"
#include "KeluBinaryData.h"
#include "PluginProcessor.h"

namespace panel = kelu::panel;

KeluAudioProcessorEditor::Content::Content (KeluAudioProcessor& p) : processor (p)
{
    setLookAndFeel (&look);
    setOpaque (true);
    // Decoded here, not through the framework's image cache: the cache's timer would outlive
    // the last editor and end with the plug-in, on whichever thread the host releases it.
    logo = juce::ImageFileFormat::loadFrom (BinaryData::tarnwicklogo_png, BinaryData::tarnwicklogo_pngSize);
    grain = kelu::makeGrain();

    for (auto [slider, spec] : { std::pair { &warmthSlider, &panel::warmth }, { &toneSlider, &panel::tone }, { &mixSlider, &panel::mix }, { &outputSlider, &panel::output } })
        setupSlider (*slider, *spec);
    // The knob turns through 270 degrees, from -135 to +135 about 12 o'clock, stopping at both
    // ends; a full sweep takes 260 pixels of vertical drag. The framework takes angles from 0
    // to 4 pi only: -135 degrees is 5 pi / 4, and +135 degrees one turn later is 11 pi / 4.
    constexpr float pi = juce::MathConstants<float>::pi;
    warmthSlider.setRotaryParameters (1.25f * pi, 2.75f * pi, true);
    warmthSlider.setMouseDragSensitivity (260);

    for (int i = 0; i < 3; ++i)
    {
        setupButton (characterButtons[(size_t) i], panel::characters[(size_t) i]);
        characterButtons[(size_t) i].setClickingTogglesState (false);
        characterButtons[(size_t) i].onClick = [this, i] {
            setWithGesture (kelu::param::character, (float) i);
            refresh();
        };
    }
    setupButton (bypassButton, panel::bypass);
    setupButton (motionButton, panel::motion);
    setupButton (previousButton, panel::previous);
    previousButton.onClick = [this] { selectPreset (-1); };
    setupButton (nextButton, panel::next);
    nextButton.onClick = [this] { selectPreset (+1); };
    setupButton (presetButton, panel::preset);
    presetButton.onClick = [this] { showPresets(); };
    for (int i = 0; i < 3; ++i)
    {
        auto& swatch = paletteButtons[(size_t) i];
        setupButton (swatch, panel::palettes[(size_t) i]);
        swatch.getProperties().set ("paletteIndex", i);
        swatch.onClick = [this, i] {
            setWithGesture (kelu::param::palette, (float) i);
            refresh();
            repaint();
        };
    }
    setupButton (mainTab, panel::mainTab);
    mainTab.onClick = [this] { showPage (false); };
    setupButton (advancedTab, panel::advancedTab);
    advancedTab.onClick = [this] { showPage (true); };
    for (int i = 0; i < panel::numGroups; ++i)
    {
        const auto name = juce::String (panel::groupNames[(size_t) i]);
        setupButton (groupButtons[(size_t) i], { nullptr, "group", nullptr, nullptr, nullptr, panel::groupButton (i) });
        groupButtons[(size_t) i].setName (name + " settings");
        groupButtons[(size_t) i].setButtonText (name.toUpperCase());
        groupButtons[(size_t) i].onClick = [this, i] { selectGroup (i); };
    }

    buildCards();
    scope = std::make_unique<kelu::ModuleScope> (processor);
    scope->drawsFrame = false; // the panel's background holds it
    addAndMakeVisible (*scope);

    setupButton (safetyButton, panel::safety);
    setupButton (interfaceButton, panel::interfaceSettings);
    interfaceButton.onClick = [this] { showInterfaceMenu(); };
    setupButton (gainMatchButton, panel::gainMatch);
    setupButton (deltaButton, panel::delta);
    setupButton (undoButton, panel::undo);
    undoButton.onClick = [this] {
        processor.undo();
        refresh();
        repaint();
    };
    setupButton (redoButton, panel::redo);
    redoButton.onClick = [this] {
        processor.redo();
        refresh();
        repaint();
    };
    for (auto [button, spec, slot] : { std::tuple { &slotAButton, &panel::slotA, 0 }, { &slotBButton, &panel::slotB, 1 } })
    {
        setupButton (*button, *spec);
        button->onClick = [this, slot = slot] {
            if (processor.getActiveSlot() != slot)
                processor.switchAB();
            refresh();
            repaint();
        };
    }
    setupButton (copyButton, panel::copy);
    copyButton.onClick = [this] {
        processor.copyActiveToOther();
        refresh();
    };
    setupButton (varyButton, panel::vary);
    varyButton.onClick = [this] {
        processor.varySound (0.12f, (juce::uint32) juce::Random::getSystemRandom().nextInt());
        refresh();
        repaint();
    };

    // The panel repaints 24 times a second for its meters and readouts; its controls are kept as
    // images, drawn again only when they change themselves (value, state, hover, focus) or the
    // palette or text scale changes. The scope draws live data on every tick.
    for (auto* child : getChildren())
        if (child != scope.get())
        {
            kelu::ControlImage::attachTo (*child);
            child->setRepaintsOnMouseActivity (true);
        }
    juce::Desktop::getInstance().addFocusChangeListener (this);

    addMouseListener (this, true);
    refresh();
    updatePageVisibility();
}

KeluAudioProcessorEditor::Content::~Content()
{
    // A menu or the save dialog still open answers "dismissed", which changes nothing.
    juce::PopupMenu::dismissAllActiveMenus();
    if (auto* dialog = saveDialog.getComponent())
    {
        dialog->setLookAndFeel (nullptr);
        dialog->exitModalState (0);
    }
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    setLookAndFeel (nullptr);
    lendLookToCornerResizer (nullptr);
    removeMouseListener (this);
    buttonAttachments.clear();
    sliderAttachments.clear();
}

void KeluAudioProcessorEditor::Content::setupSlider (juce::Slider& slider, const panel::SliderSpec& spec)
{
    slider.setName (spec.name);
    slider.setSliderStyle (spec.rotary ? juce::Slider::RotaryVerticalDrag : juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setScrollWheelEnabled (true);
    slider.setWantsKeyboardFocus (true);
    slider.onValueChange = [this] { repaint(); }; // the panel paints the values
    slider.setTooltip (spec.tooltip);
    addAndMakeVisible (slider);
    sliderAttachments.push_back (std::make_unique<SliderAttachment> (processor.apvts, spec.parameterId, slider));
    slider.setDoubleClickReturnValue (true, spec.resetValue);
}

void KeluAudioProcessorEditor::Content::setupButton (juce::Button& button, const panel::ButtonSpec& spec)
{
    if (spec.name != nullptr)
        button.setName (spec.name);
    button.getProperties().set ("role", spec.role);
    button.setWantsKeyboardFocus (true);
    if (spec.text != nullptr)
        button.setButtonText (juce::String::fromUTF8 (spec.text));
    if (spec.tooltip != nullptr)
        button.setTooltip (spec.tooltip);
    addAndMakeVisible (button);
    if (spec.toggles != nullptr)
    {
        button.setClickingTogglesState (true);
        buttonAttachments.push_back (std::make_unique<ButtonAttachment> (processor.apvts, spec.toggles, button));
    }
}

void KeluAudioProcessorEditor::Content::buildCards()
{
    for (int g = 0; g < panel::numGroups; ++g)
    {
        for (const auto card : kelu::cardsForGroup (g))
        {
            juce::Component* component = nullptr;
            if (kelu::isChoiceCard (card))
                component = choiceCards.emplace_back (std::make_unique<kelu::ChoiceControl> (card, processor)).get();
            else
            {
                auto& detail = *detailCards.emplace_back (std::make_unique<kelu::DetailControl> (card));
                detail.setup (processor);
                component = &detail;
            }
            addAndMakeVisible (*component);
            component->sendLookAndFeelChange();
            groupComponents[(size_t) g].push_back (component);
        }
    }
}

void KeluAudioProcessorEditor::Content::globalFocusChanged (juce::Component* focused)
{
    // Controls kept as images draw their focus ring only when told.
    if (auto* previous = lastFocused.getComponent())
        previous->repaint();
    lastFocused = focused != nullptr && isParentOf (focused) ? focused : nullptr;
    if (auto* now = lastFocused.getComponent())
        now->repaint();
}

void KeluAudioProcessorEditor::Content::setWithGesture (kelu::param::Index k, float value)
{
    auto* param = processor.getParameters()[k];
    const auto& range = dynamic_cast<juce::RangedAudioParameter&> (*param).getNormalisableRange();
    param->beginChangeGesture();
    param->setValueNotifyingHost (range.convertTo0to1 (value));
    param->endChangeGesture();
}

float KeluAudioProcessorEditor::Content::rawValue (kelu::param::Index k) const { return processor.rawValue (k); }

bool KeluAudioProcessorEditor::Content::opensUndoStep (const juce::MouseEvent& event) const
{
    // Undo and Redo themselves must not cut the history they walk.
    return event.eventComponent != &undoButton && event.eventComponent != &redoButton;
}

void KeluAudioProcessorEditor::Content::mouseDown (const juce::MouseEvent& event)
{
    // Each press starts its own undo step, so one press-drag-release is one step.
    if (opensUndoStep (event))
        processor.beginUndoStep();
}

void KeluAudioProcessorEditor::Content::mouseUp (const juce::MouseEvent& event)
{
    if (opensUndoStep (event))
        processor.endUndoStep();
}

// The window's corner resizer is the content's sibling, made by the framework: it draws in the
// look's colours too. Handed over when the content joins the window and on each refresh, and
// taken back before the look goes.
void KeluAudioProcessorEditor::Content::parentHierarchyChanged()
{
    lendLookToCornerResizer (&look);
}

void KeluAudioProcessorEditor::Content::lendLookToCornerResizer (juce::LookAndFeel* lookToLend)
{
    if (auto* parent = getParentComponent())
        for (auto* sibling : parent->getChildren())
            if (dynamic_cast<juce::ResizableCornerComponent*> (sibling) != nullptr)
                sibling->setLookAndFeel (lookToLend);
}
