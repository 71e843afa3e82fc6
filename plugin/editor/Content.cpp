// The content's construction: its parts in front-to-back order, the controls kept as
// images, the focus ring's repaint and the undo grouping of mouse presses.
#include "Content.h"

#include "ControlImage.h"
#include "Grain.h"
#include "KeluBinaryData.h"
#include "PluginProcessor.h"

KeluAudioProcessorEditor::Content::Content (KeluAudioProcessor& p, std::function<void (const kelu::UiSettings&)> uiSettingsChosen)
    : processor (p),
      headerBar (
          p,
          [this] (bool whole) {
              refresh();
              if (whole)
                  repaint();
          },
          [this] (bool showAdvanced) { showPage (showAdvanced); },
          std::move (uiSettingsChosen)),
      main (p),
      advanced (p),
      bottom (p)
{
    setOpaque (true);
    // Decoded here, not through the framework's image cache: the cache's timer would outlive
    // the last editor and end with the plug-in, on whichever thread the host releases it.
    logo = juce::ImageFileFormat::loadFrom (BinaryData::tarnwicklogo_png, BinaryData::tarnwicklogo_pngSize);
    grain = kelu::makeGrain();

    for (auto* part : std::initializer_list<juce::Component*> { &headerBar, &main, &advanced, &bottom })
        addAndMakeVisible (part);

    // The panel repaints 24 times a second for its meters and readouts; its controls are kept as
    // images, drawn again only when they change themselves (value, state, hover, focus) or the
    // palette or text scale changes. The scope draws live data on every tick.
    const auto keepAsImage = [] (juce::Component& control) {
        kelu::ControlImage::attachTo (control);
        control.setRepaintsOnMouseActivity (true);
    };
    for (auto* part : std::initializer_list<juce::Component*> { &headerBar, &main, &advanced, &bottom })
        for (auto* control : part->getChildren())
            if (dynamic_cast<kelu::ModuleScope*> (control) == nullptr)
                keepAsImage (*control);
    setLookAndFeel (&look); // once every part is in: it reaches them all
    juce::Desktop::getInstance().addFocusChangeListener (this);

    addMouseListener (this, true);
    refresh();
    updatePageVisibility();
}

KeluAudioProcessorEditor::Content::~Content()
{
    // A menu still open answers "dismissed", which changes nothing.
    juce::PopupMenu::dismissAllActiveMenus();
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    setLookAndFeel (nullptr);
    lendLookToCornerResizer (nullptr);
    removeMouseListener (this);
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

bool KeluAudioProcessorEditor::Content::opensUndoStep (const juce::MouseEvent& event) const
{
    // Undo and Redo themselves must not cut the history they walk.
    return ! headerBar.walksHistory (event.eventComponent);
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
