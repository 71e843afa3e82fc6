// KeluAudioProcessorEditor::Content: every control of the window, laid out once in the
// 1040 x 760 layout space: the MAIN page, the ADVANCED page with its six module groups, and
// the rows and buttons both pages share.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "Cards.h"
#include "Look.h"
#include "ModuleScope.h"
#include "PanelBackground.h"
#include "PanelLayout.h"
#include "PluginEditor.h"

class KeluAudioProcessorEditor::Content : public juce::Component, private juce::FocusChangeListener
{
public:
    explicit Content (KeluAudioProcessor&);
    ~Content() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void parentHierarchyChanged() override; // lends the look to the window's corner resizer

    void refresh();
    // After a refresh: repaints what would now be painted differently, and nothing else: the
    // part of the background that changed (see PanelBackground::changedArea), and the readouts
    // and meters whose values changed (the scope repaints itself in refresh when its data moved).
    void repaintWhatMoved();
    void updatePageVisibility();
    void setTextScale (float scale);
    float getTextScale() const noexcept { return look.textScale; }
    void showPage (bool advanced);
    void selectGroup (int group);
    void resetScopeHistory() { scope->historyPrimed = false; }

    // The preset row's and the gear's actions. The menus are built by presetMenu and
    // interfaceMenu and answered by the handlers (the user preset items index into `files`,
    // the list as it was when the menu opened).
    void selectPreset (int delta);
    void showPresets();
    void askPresetName();
    void showInterfaceMenu();
    juce::PopupMenu presetMenu (const juce::Array<juce::File>& files) const;
    void handlePresetMenuResult (int result, const juce::Array<juce::File>& files);
    juce::String defaultPresetName() const;
    void handleSaveDialogResult (int result, const juce::String& name);
    juce::PopupMenu interfaceMenu() const;
    void handleInterfaceMenuResult (int result);
    juce::Component::SafePointer<juce::AlertWindow> saveDialog; // while the save dialog is open
    void focusNameField();
    juce::uint32 nameFieldDeadline = 0; // until when the dialog's name field is given the focus; 0: done

    std::function<void (const kelu::UiSettings&)> onUiSettingsChanged;

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    void setupSlider (juce::Slider&, const kelu::panel::SliderSpec&);
    void setupButton (juce::Button&, const kelu::panel::ButtonSpec&);
    void setWithGesture (kelu::param::Index, float value);
    void buildCards();
    void layoutLoudnessBar (const juce::Font& pillFont);
    kelu::scene::Scene currentScene() const;
    void paintPageRow (juce::Graphics&, const kelu::scene::Scene&);
    void paintBottomRow (juce::Graphics&);
    void drawMeter (juce::Graphics&, kelu::panel::MeterPlace, float level, float peak, const juce::String& label);
    juce::String mixText() const;
    juce::String outputText() const;
    juce::String impactText() const;

    // A part of the painting that changes while the window is open, as one tick shows it.
    struct ShownPart
    {
        juce::Rectangle<float> area;
        juce::String text;
        std::array<float, 3> values {};
        bool operator== (const ShownPart& o) const { return area == o.area && text == o.text && values == o.values; }
    };
    std::vector<ShownPart> shownParts() const;
    std::vector<ShownPart> lastShownParts;
    std::optional<kelu::scene::Scene> lastShownScene;

public:
    static juce::String loudnessText (float value, const juce::String& unit);
    float warmthPosition() const; // the knob's position 0..1, as the status word reads it
    // The advanced page's reduction readout of the shown group: its label and dB, if any.
    std::optional<std::pair<juce::String, float>> reductionReadout() const;

private:
    float rawValue (kelu::param::Index k) const;
    bool opensUndoStep (const juce::MouseEvent&) const;
    void globalFocusChanged (juce::Component* focused) override;
    void lendLookToCornerResizer (juce::LookAndFeel*);

    KeluAudioProcessor& processor;

public:
    kelu::KeluLook look; // before every control, so it outlives them all

private:
    juce::Image logo;
    juce::Image grain;
    kelu::PanelBackground backgroundLayers;
    juce::Component::SafePointer<juce::Component> lastFocused;
    juce::TooltipWindow tooltipWindow { this, 600 };

public:
    juce::Slider warmthSlider, toneSlider, mixSlider, outputSlider;
    std::array<juce::TextButton, 3> characterButtons;
    std::array<juce::TextButton, 3> paletteButtons;
    juce::TextButton bypassButton, motionButton, previousButton, nextButton, presetButton, safetyButton, interfaceButton,
        gainMatchButton, deltaButton, undoButton, redoButton, copyButton, varyButton, slotAButton, slotBButton;
    std::array<float, 2> meterHold {};
    juce::TextButton mainTab, advancedTab;
    std::array<juce::TextButton, kelu::panel::numGroups> groupButtons;
    std::vector<std::unique_ptr<kelu::DetailControl>> detailCards;
    std::vector<std::unique_ptr<kelu::ChoiceControl>> choiceCards;
    std::array<std::vector<juce::Component*>, kelu::panel::numGroups> groupComponents;
    std::unique_ptr<kelu::ModuleScope> scope;

private:
    std::vector<std::unique_ptr<SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<ButtonAttachment>> buttonAttachments;

public:
    float smoothedLoudnessDiff = 0.0f, smoothedGainMatch = 0.0f;
    juce::Rectangle<float> impactArea = kelu::panel::impact.area();
    float impactSize = 8.0f;
    double visualTime = 0.0;
    bool detailsShown = false;
    int detailsGroup = 0;
};
