// The ADVANCED page: group buttons, cards, scope and Safety, and the row under the cards.
#include "AdvancedPage.h"

#include "Look.h"
#include "PanelScene.h"
#include "PluginProcessor.h"

namespace kelu
{

namespace
{
    using colours::muted;
    using colours::paper;
    using J = juce::Justification;

    // A reduction as the readout shows it: never negative, and 0 for what is not a number.
    float positive (float x) { return x > 0.0f && std::isfinite (x) ? x : 0.0f; }
} // namespace

// Builds the cards of all groups once and afterwards only switches which are visible, so choosing
// a group creates nothing. selectGroup(0) comes last because it hides the other groups' cards and
// lays out the page, which needs the cards, scope and buttons in place. From then on the current
// group decides the scope's place, the Safety button's visibility and the reduction shown; refresh
// feeds the scope, while paint and addShownParts both draw on reductionReadout.
AdvancedPage::AdvancedPage (KeluAudioProcessor& p) : processor (p), scope (p), controls (p)
{
    // The page itself lets clicks through; its children still receive them.
    setInterceptsMouseClicks (false, true);
    for (int i = 0; i < panel::numGroups; ++i)
    {
        const auto name = juce::String (panel::groupNames[(size_t) i]);
        auto& button = groupButtons[(size_t) i];
        controls.addButton (*this, button, { nullptr, "group", nullptr, nullptr, std::nullopt, panel::groupButton (i) });
        button.setName (name + " settings");
        button.setButtonText (name.toUpperCase());
        button.onClick = [this, i] { selectGroup (i); };
    }
    buildCards();
    scope.setDrawsFrame (false); // the panel's background holds it
    addAndMakeVisible (scope);
    controls.addButton (*this, safetyButton, panel::safety);
    selectGroup (0);
}

AdvancedPage::~AdvancedPage() = default;

// choiceCards and detailCards own the components, while groupCards keeps plain pointers to them in
// layout order. Those pointers survive growth of the owning vectors, since only the unique_ptrs
// move, but removing a card there would leave its pointer dangling.
void AdvancedPage::buildCards()
{
    for (int g = 0; g < panel::numGroups; ++g)
    {
        for (const auto card : cardsForGroup (g))
        {
            juce::Component* component = nullptr;
            if (isChoiceCard (card))
                component = choiceCards.emplace_back (std::make_unique<ChoiceControl> (card, processor)).get();
            else
            {
                auto& detail = *detailCards.emplace_back (std::make_unique<DetailControl> (card));
                detail.setup (processor);
                component = &detail;
            }
            addAndMakeVisible (*component);
            // Sent after the card has its parent, because a component finds an inherited look
            // through its parents.
            component->sendLookAndFeelChange();
            groupCards[(size_t) g].push_back (component);
        }
    }
}

void AdvancedPage::resized()
{
    for (int i = 0; i < panel::numGroups; ++i)
        groupButtons[(size_t) i].setBounds (panel::groupButton (i).rect());
    // Hidden groups are placed too, each by its own row count.
    for (const auto& cards : groupCards)
    {
        const int rows = panel::cardRows ((int) cards.size());
        for (size_t k = 0; k < cards.size(); ++k)
            cards[k]->setBounds (panel::cardBounds ((int) k, rows).rect());
    }
    // Depends on the selected group's number of rows, so a change of group needs a new layout.
    scope.setBounds (panel::scopeBounds (panel::cardRows ((int) groupCards[(size_t) group].size())).rect());
    safetyButton.setBounds (panel::safety.bounds.rect());
}

void AdvancedPage::visibilityChanged()
{
    // refresh leaves the scope alone while the page is hidden, so it catches up on the parameters
    // when shown.
    if (isVisible())
        scope.takeParameters();
}

void AdvancedPage::selectGroup (int newGroup)
{
    group = panel::clampGroup (newGroup);
    scope.setGroup (group);
    scope.takeParameters();
    scope.repaint();
    for (size_t g = 0; g < groupCards.size(); ++g)
        for (auto* card : groupCards[g])
            card->setVisible ((int) g == group);
    safetyButton.setVisible (group == kelu::group::stereo); // the ceiling lives in the Stereo group
    // Without a notification, so that setting the state does not run onClick and enter selectGroup
    // again.
    for (int i = 0; i < panel::numGroups; ++i)
        groupButtons[(size_t) i].setToggleState (i == group, juce::dontSendNotification);
    // Called directly, as the page's own bounds have not changed and JUCE would not call it.
    resized();
    repaint();
}

void AdvancedPage::setTextScale (float scale)
{
    const int boxWidth = panel::valueBoxWidth (scale);
    for (auto& card : detailCards)
    {
        card->setValueBoxWidth (boxWidth);
        card->resized();
        card->repaint();
    }
    for (auto& card : choiceCards)
    {
        card->resized();
        card->repaint();
    }
}

void AdvancedPage::refresh (double time)
{
    // Updated even while the page is hidden, unlike the scope.
    safetyButton.setButtonText (processor.rawValue (param::safety) > 0.5f ? "SAFETY ON" : "SAFETY OFF");
    if (isVisible())
    {
        scope.setTime (time);
        if (scope.tick())
            scope.repaintChanged();
    }
}

std::optional<std::pair<juce::String, float>> AdvancedPage::reductionReadout() const
{
    const auto& v = processor.visualData;
    switch (group)
    {
        case 1: return std::pair { juce::String ("GAIN REDUCTION"), positive (v.compReductionDb.load()) };
        case 2:
            // Gains below 0 dB are reductions, so the lowest band counts: -3, 1 and -6 dB read as
            // 6, while 2, 1 and 3 dB give -1, which positive turns into 0.
            return std::pair { juce::String ("MB REDUCTION"),
                               positive (-juce::jmin (v.bandGainDb[0].load(), v.bandGainDb[1].load(), v.bandGainDb[2].load())) };
        case 3:
        {
            // The deepest of the five cuts, not their sum.
            float x = 0.0f;
            for (const auto& cut : v.resCutDb)
                x = juce::jmax (x, positive (cut.load()));
            return std::pair { juce::String ("RES REDUCTION"), x };
        }
        default: return std::nullopt; // the hint alone
    }
}

void AdvancedPage::paint (juce::Graphics& g)
{
    // The page must be under a KeluLook: this reference cast throws for another look.
    const ScopedPaintTextScale textScale (dynamic_cast<const KeluLook&> (getLookAndFeel()).textScale());
    text (g, "Click a value to type   /   Shift-drag for fine control", panel::cardHint.area(), 9.5f, muted.withAlpha (0.8f),
          J::centredLeft);
    if (const auto readout = reductionReadout())
    {
        text (g, readout->first, panel::readoutLabel.area(), 8.0f, muted, J::centredRight, 0.06f);
        text (g, scene::reductionText (readout->second), panel::readoutValue.area(), 11.0f, paper, J::centredRight);
    }
}

// Gives the readout's area with the same formatted text that paint draws, so the two must change
// together; groups without a readout add nothing.
void AdvancedPage::addShownParts (std::vector<ShownPart>& parts) const
{
    if (const auto readout = reductionReadout())
        parts.push_back ({ panel::readoutLabel.area().getUnion (panel::readoutValue.area()),
                           readout->first + "|" + scene::reductionText (readout->second) });
}

} // namespace kelu
