// KeluAudioProcessorEditor::Content: the window's content in the 1040 x 760 layout space. It owns
// the look, the living background and the parts laid over it (the header, the MAIN and ADVANCED
// pages, the bottom bar), switches the pages, and repaints what moved each tick.
#pragma once

#include <optional>
#include <vector>

#include "AdvancedPage.h"
#include "BottomBar.h"
#include "HeaderBar.h"
#include "Look.h"
#include "MainPage.h"
#include "PanelBackground.h"
#include "PanelLayout.h"
#include "PanelScene.h"
#include "PluginEditor.h"

class KeluAudioProcessorEditor::Content : public juce::Component, private juce::FocusChangeListener
{
public:
    // `uiSettingsChosen` receives the interface settings the gear's menu chose.
    Content (KeluAudioProcessor&, std::function<void (const kelu::UiSettings&)> uiSettingsChosen);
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
    void setTextScale (float scale);
    float getTextScale() const noexcept { return look.textScale(); }
    void setVisualTime (double seconds);
    double getVisualTime() const noexcept { return visualTime; }
    void showPage (bool advanced);
    bool showsAdvancedPage() const noexcept { return advancedShown; }
    void selectGroup (int group);
    int shownGroup() const noexcept { return advanced.shownGroup(); }
    void resetScopeHistory() { advanced.forgetScopeHistory(); }

    kelu::HeaderBar& header() noexcept { return headerBar; }
    kelu::MainPage& mainPage() noexcept { return main; }
    kelu::AdvancedPage& advancedPage() noexcept { return advanced; }
    kelu::BottomBar& bottomBar() noexcept { return bottom; }

private:
    void updatePageVisibility();
    kelu::scene::Scene currentScene() const;
    std::vector<kelu::ShownPart> shownParts() const;
    bool opensUndoStep (const juce::MouseEvent&) const;
    void globalFocusChanged (juce::Component* focused) override;
    void lendLookToCornerResizer (juce::LookAndFeel*);

    KeluAudioProcessor& processor;
    kelu::KeluLook look; // before every control, so it outlives them all
    juce::Image logo;
    juce::Image grain;
    kelu::PanelBackground backgroundLayers;
    juce::Component::SafePointer<juce::Component> lastFocused;
    juce::TooltipWindow tooltipWindow { this, 600 };

    // Bottom up, each over the whole content: none overlaps another's controls, and each paints
    // its own texts under its controls. Their controls take the focus in the order of their
    // places on the panel, top to bottom, as the parts stand in that order.
    kelu::HeaderBar headerBar;
    kelu::MainPage main;
    kelu::AdvancedPage advanced;
    kelu::BottomBar bottom;

    double visualTime = 0.0;
    bool advancedShown = false;
    std::vector<kelu::ShownPart> lastShownParts;
    std::optional<kelu::scene::Scene> lastShownScene;
};
