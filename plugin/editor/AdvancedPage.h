// AdvancedPage: the ADVANCED page's group buttons, the shown group's cards, the module scope and
// the Safety switch of the Stereo group, and the row it paints under the cards (the hint and the
// shown group's reduction readout).
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "Cards.h"
#include "ModuleScope.h"
#include "PanelControls.h"
#include "ShownPart.h"

namespace kelu
{

class AdvancedPage : public juce::Component
{
public:
    explicit AdvancedPage (KeluAudioProcessor&);
    ~AdvancedPage() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override; // shown again: the scope draws the parameters as they are now

    void selectGroup (int group); // clamped to the groups; shows its cards and picture
    int shownGroup() const noexcept { return group; }
    void setTextScale (float scale); // the detail cards' value boxes follow it
    // Follows the parameters and, while the page shows, takes the scope's tick at the animation
    // time, repainting the scope when its picture changed.
    void refresh (double time);
    void forgetScopeHistory() { scope.forgetHistory(); }
    juce::Rectangle<int> scopeArea() const { return scope.getBounds(); }
    const ModuleScope& moduleScope() const noexcept { return scope; }
    const std::vector<juce::Component*>& cards (int ofGroup) const { return groupCards[(size_t) panel::clampGroup (ofGroup)]; }

    // The reduction readout of the shown group: its label and dB, if any.
    std::optional<std::pair<juce::String, float>> reductionReadout() const;
    void addShownParts (std::vector<ShownPart>&) const;

private:
    void buildCards();

    KeluAudioProcessor& processor;
    int group = 0;
    std::array<juce::TextButton, panel::numGroups> groupButtons;
    std::vector<std::unique_ptr<DetailControl>> detailCards;
    std::vector<std::unique_ptr<ChoiceControl>> choiceCards;
    std::array<std::vector<juce::Component*>, panel::numGroups> groupCards;
    ModuleScope scope;
    juce::TextButton safetyButton;
    PanelControls controls; // after the controls: unbound before they go
};

} // namespace kelu
