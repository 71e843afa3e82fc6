// The control panel: pages and groups, the card grid, what refresh copies from the processor,
// the buttons' actions, undo grouping of real mouse gestures and colours probed at points the
// look fixes. Runs under Xvfb: mouse gestures go through a window on the display.
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "Content.h"
#include "PluginProcessor.h"
#include "support/EditorFixture.h"
#include "support/Controls.h"
#include "support/EditorHost.h"

namespace
{

using Content = KeluAudioProcessorEditor::Content;
namespace panel = kelu::panel;

class Panel : public kelu::test::EditorFixture
{
protected:
    void TearDown() override
    {
        EditorFixture::TearDown();
        hostWindow.reset();
    }

    // Puts the editor in a window on the display, for real mouse gestures.
    void showOnScreen()
    {
        hostWindow = kelu::test::makeHostWindow();
        hostWindow->addAndMakeVisible (*editor);
    }

    // A press, a drag through the given offsets and a release, through the window's peer as the
    // display delivers them.
    void gesture (juce::Component& target, std::initializer_list<juce::Point<int>> path) { gestureAt (target, target.getLocalBounds().getCentre(), path); }

    void gestureAt (juce::Component& target, juce::Point<int> press, std::initializer_list<juce::Point<int>> path)
    {
        auto* peer = hostWindow->getPeer();
        ASSERT_NE (peer, nullptr);
        const auto at = [&] (juce::Point<int> offset) {
            return hostWindow->getLocalPoint (&target, press + offset).toFloat();
        };
        const auto send = [&] (juce::Point<float> p, juce::ModifierKeys mods) {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods, juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, eventTime += 50);
        };
        eventTime += 1000; // never a double-click
        const auto down = juce::ModifierKeys::leftButtonModifier;
        send (at ({}), {});
        send (at ({}), down);
        juce::Point<int> last;
        for (const auto offset : path)
            send (at (last = offset), down);
        send (at (last), {});
        content().refresh(); // as the editor's next tick does
    }

    void click (juce::Component& target) { gesture (target, {}); }

    // A control of the panel by its name in the layout table.
    template <typename Control = juce::Button>
    Control& control (const juce::String& name)
    {
        return kelu::test::named<Control> (content(), name);
    }
    bool shown (const juce::Component& c) { return kelu::test::shownIn (content(), c); }
    const kelu::KeluLook& look() { return dynamic_cast<const kelu::KeluLook&> (content().getLookAndFeel()); }

    std::unique_ptr<juce::Component> hostWindow;
    juce::int64 eventTime = 0;
};

TEST_F (Panel, PagesGroupsAndTheCardGrid)
{
    struct Case
    {
        bool advanced;
        int group;
        juce::Rectangle<int> scope;
        std::vector<int> rowTops; // of the visible cards' rows
        bool safety;
    };
    const Case cases[] = {
        { false, 4, { 67, 256, 906, 226 }, {}, false }, // MAIN hides Safety whatever the group
        { true, 0, { 67, 256, 906, 226 }, { 492, 562 }, false },
        { true, 3, { 67, 256, 906, 156 }, { 422, 492, 562 }, false },
        { true, 4, { 67, 256, 906, 226 }, { 492, 562 }, true },
        { true, 5, { 67, 256, 906, 156 }, { 422, 492, 562 }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.advanced ? "ADVANCED " : "MAIN ") + juce::String (c.group));
        editor->setDetailsGroup (c.group);
        editor->showDetails (c.advanced);
        auto& ui = content();
        const auto& page = ui.advancedPage();

        EXPECT_EQ (shown (control<juce::Slider> (panel::warmth.name)), ! c.advanced);
        EXPECT_EQ (shown (control<juce::Slider> (panel::tone.name)), ! c.advanced);
        EXPECT_EQ (shown (control (panel::characters[1].name)), ! c.advanced);
        EXPECT_EQ (shown (page.moduleScope()), c.advanced);
        EXPECT_EQ (shown (control (panel::safety.name)), c.safety);
        for (const char* always : { panel::mix.name, panel::vary.name, panel::slotB.name, panel::mainTab.name })
            EXPECT_TRUE (shown (control<juce::Component> (always))) << always;
        EXPECT_EQ (control (panel::mainTab.name).getToggleState(), ! c.advanced);
        EXPECT_EQ (control (panel::advancedTab.name).getToggleState(), c.advanced);
        for (int g = 0; g < 6; ++g)
        {
            auto& groupButton = control (juce::String (panel::groupNames[(size_t) g]) + " settings");
            EXPECT_EQ (shown (groupButton), c.advanced);
            EXPECT_EQ (groupButton.getToggleState(), g == c.group);
        }
        if (c.advanced)
        {
            EXPECT_EQ (page.moduleScope().getBounds(), c.scope);
        }

        std::set<int> tops;
        for (int g = 0; g < panel::numGroups; ++g)
            for (size_t k = 0; k < page.cards (g).size(); ++k)
            {
                auto* card = page.cards (g)[k];
                EXPECT_EQ (shown (*card), c.advanced && g == c.group);
                EXPECT_EQ (card->getWidth(), 292);
                EXPECT_EQ (card->getX(), 67 + 307 * (int) (k % 3));
                if (shown (*card))
                    tops.insert (card->getY());
            }
        EXPECT_EQ (std::vector<int> (tops.begin(), tops.end()), c.rowTops);
    }
    // Stereo's fourth card sits alone on the last row.
    EXPECT_EQ (content().advancedPage().cards (4)[3]->getPosition(), juce::Point<int> (67, 562));
}

TEST_F (Panel, CardsOfEachGroupAreBoundToTheirParameters)
{
    const std::vector<std::vector<const char*>> expected = {
        { "drive", "driveFocus", "lowGain", "midGain", "midFreq", "highGain" },
        { "compression", "threshold", "ratio", "attack", "release", "makeup" },
        { "ott", "ottTime", "ottUp", "ottLow", "ottMid", "ottHigh" },
        { "resonance", "resFocus", "resSensitivity", "resMaxCut", "resAttack", "resRelease", "air", "airFreq" },
        { "motionAmount", "width", "noise", "ceiling" },
        { "lfoShape", "lfoRate", "lfoTarget", "lfoDepth", "envDepth", "envTarget", "envAttack", "envRelease", "envSensitivity" },
    };
    for (size_t g = 0; g < expected.size(); ++g)
    {
        const auto& cards = content().advancedPage().cards ((int) g);
        ASSERT_EQ (cards.size(), expected[g].size()) << g;
        for (size_t k = 0; k < cards.size(); ++k)
        {
            const juce::String id = expected[g][k];
            auto* control = cards[k]->findChildWithID (id);
            ASSERT_NE (control, nullptr) << id;
            auto* param = processor.apvts.getParameter (id);
            param->setValueNotifyingHost (0.75f); // a host moves it: the card follows
            if (auto* box = dynamic_cast<juce::ComboBox*> (control))
            {
                EXPECT_EQ (cards[k]->getName(), id + " choice card");
                EXPECT_EQ (box->getSelectedItemIndex(), juce::roundToInt (param->convertFrom0to1 (0.75f))) << id;
            }
            else
            {
                EXPECT_EQ (cards[k]->getName(), id + " detail card");
                EXPECT_NEAR (dynamic_cast<juce::Slider*> (control)->getValue(), param->convertFrom0to1 (0.75f), 0.01) << id;
            }
        }
    }
}

TEST_F (Panel, ValueBoxesFollowTheTextScale)
{
    for (const auto& [scale, width] : { std::pair { 0.6f, 56 }, { 1.0f, 80 }, { 2.0f, 150 }, { 1.3f, 104 } })
    {
        content().setTextScale (scale);
        for (int g = 0; g < panel::numGroups; ++g)
            for (auto* component : content().advancedPage().cards (g))
                if (auto* card = dynamic_cast<kelu::DetailControl*> (component))
                {
                    const auto id = card->getName().upToFirstOccurrenceOf (" ", false, false);
                    auto* slider = dynamic_cast<juce::Slider*> (card->findChildWithID (id));
                    ASSERT_NE (slider, nullptr) << id;
                    EXPECT_EQ (slider->getTextBoxWidth(), width) << scale << " " << id;
                    EXPECT_EQ (slider->getBounds(), juce::Rectangle<int> (14, 32, 264, 26));
                }
    }
}

TEST_F (Panel, RefreshMirrorsTheProcessor)
{
    auto& ui = content();
    ui.refresh();
    EXPECT_EQ (control (panel::preset.name).getButtonText(), "Soft Focus *") << "a new instance is not at its preset";
    processor.applyPreset (4);
    ui.refresh();
    EXPECT_EQ (control (panel::preset.name).getButtonText(), "Clean Slate");
    const float warmth = raw ("warmth");
    set ("warmth", warmth + 10.0f);
    ui.refresh();
    EXPECT_EQ (control (panel::preset.name).getButtonText(), "Clean Slate *");
    set ("warmth", warmth + 0.02f); // within the modified test's tolerance
    ui.refresh();
    EXPECT_EQ (control (panel::preset.name).getButtonText(), "Clean Slate");
    EXPECT_TRUE (control (panel::undo.name).isEnabled());

    set ("safety", 0.0f);
    set ("character", 2.0f);
    set ("palette", 1.0f);
    ui.refresh();
    EXPECT_EQ (control (panel::safety.name).getButtonText(), "SAFETY OFF");
    EXPECT_TRUE (control (panel::characters[2].name).getToggleState() && ! control (panel::characters[0].name).getToggleState());
    EXPECT_TRUE (control (panel::palettes[1].name).getToggleState() && ! control (panel::palettes[0].name).getToggleState());
    EXPECT_EQ (look().paletteIndex(), 1);

    EXPECT_EQ (control (panel::copy.name).getButtonText(), juce::String::fromUTF8 ("A\xe2\x86\x92"
                                                                                   "B"));
    EXPECT_TRUE (control (panel::slotA.name).getToggleState());
    processor.switchAB();
    ui.refresh();
    EXPECT_EQ (control (panel::copy.name).getButtonText(), juce::String::fromUTF8 ("B\xe2\x86\x92"
                                                                                   "A"));
    EXPECT_TRUE (control (panel::slotB.name).getToggleState() && ! control (panel::slotA.name).getToggleState());
}

TEST_F (Panel, HeldMeterLevelsFallByStepsAndRiseAtOnce)
{
    auto& ui = content();
    const auto shownAfter = [&] (float level) {
        processor.meterValues.outputPeak = level;
        ui.refresh();
        return ui.bottomBar().heldLevel (1);
    };
    EXPECT_FLOAT_EQ (shownAfter (1.0f), 1.0f);
    EXPECT_FLOAT_EQ (shownAfter (0.0f), 0.94f);
    EXPECT_FLOAT_EQ (shownAfter (0.0f), 0.94f * 0.94f);
    EXPECT_FLOAT_EQ (shownAfter (0.9f), 0.9f);
    // Below the held value but above 0.94 of it: the shown level drops under the real one for
    // one tick, then takes it.
    EXPECT_FLOAT_EQ (shownAfter (0.88f), 0.9f * 0.94f);
    EXPECT_FLOAT_EQ (shownAfter (0.88f), 0.88f);
}

TEST_F (Panel, ButtonsActOnTheProcessor)
{
    showOnScreen();
    auto& ui = content();

    click (control (panel::characters[1].name));
    EXPECT_EQ (raw ("character"), 1.0f);
    EXPECT_TRUE (control (panel::characters[1].name).getToggleState());
    click (control (panel::palettes[2].name));
    EXPECT_EQ (raw ("palette"), 2.0f);
    EXPECT_EQ (look().paletteIndex(), 2);
    click (control (panel::bypass.name));
    EXPECT_EQ (raw ("bypass"), 1.0f);
    click (control (panel::bypass.name));
    EXPECT_EQ (raw ("bypass"), 0.0f);

    click (control (panel::slotA.name)); // already active: nothing but a refresh
    EXPECT_EQ (processor.getActiveSlot(), 0);
    EXPECT_FALSE (processor.getSlot (1).isValid());
    click (control (panel::slotB.name));
    EXPECT_EQ (processor.getActiveSlot(), 1);
    EXPECT_EQ (control (panel::copy.name).getButtonText(), juce::String::fromUTF8 ("B\xe2\x86\x92"
                                                                                   "A"));

    const float drive = raw ("drive");
    click (control (panel::vary.name));
    EXPECT_NE (processor.captureSound().toXmlString(), processor.getSlot (0).toXmlString()) << "VARY changed nothing";
    click (control (panel::undo.name));
    EXPECT_EQ (raw ("drive"), drive);

    click (control (panel::advancedTab.name));
    EXPECT_TRUE (ui.showsAdvancedPage());
    click (control ("Stereo settings"));
    EXPECT_EQ (ui.shownGroup(), kelu::group::stereo);
    EXPECT_EQ (ui.advancedPage().moduleScope().shownGroup(), kelu::group::stereo);
    EXPECT_TRUE (shown (control (panel::safety.name)));
    click (control (panel::mainTab.name));
    EXPECT_FALSE (ui.showsAdvancedPage());
}

TEST_F (Panel, EachGestureIsOneUndoStepAndUndoDoesNotCutTheHistory)
{
    showOnScreen();
    auto& ui = content();
    const float output = raw ("output"), mix = raw ("mix");

    gesture (control<juce::Slider> (panel::output.name), { { 10, 0 }, { 20, 0 }, { 30, 0 } }); // one drag, many values
    const float dragged = raw ("output");
    ASSERT_GT (dragged, output);
    gesture (control<juce::Slider> (panel::mix.name), { { -20, 0 }, { -40, 0 } });
    ASSERT_LT (raw ("mix"), mix);

    click (control (panel::undo.name));
    EXPECT_EQ (raw ("mix"), mix);
    EXPECT_EQ (raw ("output"), dragged) << "the drag of Output is a step of its own";
    click (control (panel::undo.name));
    EXPECT_EQ (raw ("output"), output) << "the whole drag comes back in one step";
    click (control (panel::redo.name));
    EXPECT_EQ (raw ("output"), dragged) << "pressing Undo left the history whole";

    // A press on an empty part of the panel also starts a step. (The parameter tree records a
    // change on its timer; copying its state does so at once.)
    set ("drive", 20.0f);
    processor.apvts.copyState();
    ASSERT_EQ (ui.getComponentAt (200, 300), &ui) << "not an empty part of the panel";
    gestureAt (ui, { 200, 300 }, {});
    set ("drive", 30.0f);
    ASSERT_TRUE (processor.undo());
    EXPECT_EQ (raw ("drive"), 20.0f);
}

// A value typed into a card and an item chosen from a card's popup arrive after the press that
// opened them has ended: each still opens an undo step of its own, and Undo leaves the drag
// before it alone.
TEST_F (Panel, TypedValuesAndPopupChoicesOfCardsAreUndoStepsOfTheirOwn)
{
    showOnScreen();
    editor->showDetails (true);
    const struct
    {
        const char* id;
        std::function<void()> change;
    } cases[] = {
        { "midGain",
          [&] {
              for (auto* child : kelu::test::cardSlider (content(), "midGain").getChildren())
                  if (auto* label = dynamic_cast<juce::Label*> (child))
                      label->setText ("-4", juce::sendNotificationSync);
          } },
        { "lfoShape", [&] { control<juce::ComboBox> ("lfoShape").setSelectedItemIndex (1, juce::sendNotificationSync); } }, // as the popup answers
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const float before = raw (c.id);
        gesture (control<juce::Slider> (panel::output.name), { { 10, 0 }, { 20, 0 } });
        const float dragged = raw ("output");
        c.change();
        ASSERT_NE (raw (c.id), before);
        ASSERT_TRUE (processor.undo());
        EXPECT_EQ (raw (c.id), before);
        EXPECT_EQ (raw ("output"), dragged) << "the drag before is a step of its own";
        ASSERT_TRUE (processor.undo());
    }
}

// The Tab key walks the shown controls in their order on the panel, top to bottom and left to
// right, whichever part holds them.
TEST_F (Panel, TabWalksTheControlsInTheirOrderOnThePanel)
{
    auto& ui = content();
    // The control a focusable component belongs to: a part's own child (a card for its slider).
    const auto placeOf = [&] (juce::Component* c) {
        while (c->getParentComponent() != &ui && c->getParentComponent()->getParentComponent() != &ui)
            c = c->getParentComponent();
        const auto at = ui.getLocalPoint (c, juce::Point<int>());
        return std::pair { at.y, at.x };
    };
    for (const bool advanced : { false, true })
    {
        editor->showDetails (advanced);
        std::pair<int, int> last { -1, -1 };
        int count = 0;
        for (auto* c : ui.createKeyboardFocusTraverser()->getAllComponents (&ui))
        {
            const auto place = placeOf (c);
            EXPECT_GE (place, last) << c->getName() << (advanced ? " on ADVANCED" : " on MAIN");
            last = place;
            ++count;
        }
        EXPECT_GT (count, 20);
    }
}

// Every text the panel draws fits its box at every text scale the interface settings can give.
TEST_F (Panel, TextsFitAtEveryOfferedTextSize)
{
    auto& ui = content();
    for (const float scale : { 0.8f, 0.9f, 1.0f, 1.15f, 1.3f, 1.5f, 1.7f }) // with the reverse link: 0.8 to 1.7
    {
        ui.setTextScale (scale);
        for (int page = 0; page < 7; ++page) // MAIN, then each group of ADVANCED
        {
            editor->showDetails (page > 0);
            editor->setDetailsGroup (juce::jmax (page - 1, 0));
            KeluAudioProcessorEditor::resetTextOverflowCount();
            ui.createComponentSnapshot (ui.getLocalBounds(), true, 1.0f);
            EXPECT_EQ (KeluAudioProcessorEditor::resetTextOverflowCount(), 0) << "text scale " << scale << ", page " << page;
        }
    }
}

// Colours the look fixes, probed in a picture of the whole content.
TEST_F (Panel, PaintedColoursAtFixedPoints)
{
    auto& ui = content();
    const auto picture = [&] {
        ui.refresh();
        return ui.createComponentSnapshot (ui.getLocalBounds(), true, 1.0f);
    };
    const auto near = [] (juce::Colour a, juce::Colour b, int tolerance) {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
               && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    };

    // The toggled palette swatch at its centre, in full colour.
    for (const auto& [palette, argb] : { std::pair { 0, 0xff849e78u }, { 1, 0xff9f9d6cu }, { 2, 0xff7f908cu } })
    {
        set ("palette", (float) palette);
        const auto swatch = panel::palettes[(size_t) palette].bounds.rect().getCentre();
        EXPECT_TRUE (near (picture().getPixelAt (swatch.x, swatch.y), juce::Colour (argb), 2)) << palette;
    }
    set ("palette", 0.0f);

    // The Warmth arc at 9 o'clock: drawn at 50 (it runs from -135 to 0 degrees), absent at 0.
    const auto arc = panel::warmth.bounds.rect().getCentre() - juce::Point<int> (157, 0); // on the arc's radius
    set ("warmth", 0.0f);
    const auto withoutArc = picture().getPixelAt (arc.x, arc.y);
    set ("warmth", 50.0f);
    const auto withArc = picture().getPixelAt (arc.x, arc.y);
    EXPECT_GT (withArc.getBrightness(), withoutArc.getBrightness() + 0.3f) << withArc.toString() << " " << withoutArc.toString();

    // A toggled pill takes a faint sage fill.
    set ("gainMatch", 0.0f);
    const juce::Point<int> inPill { panel::gainMatch.bounds.x + 6, panel::gainMatch.bounds.rect().getCentreY() }; // left of its text
    const auto off = picture().getPixelAt (inPill.x, inPill.y);
    set ("gainMatch", 1.0f);
    EXPECT_TRUE (near (picture().getPixelAt (inPill.x, inPill.y), off.overlaidWith (kelu::colours::sage.withAlpha (0.1f)), 2));

    // The power icon's lowest point: sage while the effect runs, dimmed while bypassed.
    const auto icon = panel::bypass.bounds.rect().getCentre() + juce::Point<int> (0, 7);
    set ("bypass", 0.0f);
    const auto running = picture().getPixelAt (icon.x, icon.y);
    EXPECT_TRUE (near (running, kelu::colours::sage, 24)) << running.toString();
    set ("bypass", 1.0f);
    const auto dimmed = picture();
    const auto under = dimmed.getPixelAt (icon.x - 10, icon.y - 8);
    const auto bypassed = dimmed.getPixelAt (icon.x, icon.y);
    EXPECT_TRUE (near (bypassed, under.overlaidWith (kelu::colours::muted.withAlpha (0.55f)), 16)) << bypassed.toString();
}

} // namespace

namespace
{

// What a user types into a card's value box: a number sets it, garbage leaves it.
TEST_F (Panel, TypedValuesReachTheParameter)
{
    editor->showDetails (true);
    const auto box = [&] (const char* id) {
        for (auto* child : kelu::test::cardSlider (content(), id).getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;
        return (juce::Label*) nullptr;
    };
    const struct
    {
        const char* id;
        const char* typed;
        float expected;
    } cases[] = {
        { "midFreq", "2.5k", 2500.0f },
        { "midFreq", "abc", 2500.0f },
        { "midFreq", "999999", 5000.0f }, // clamped to the range
        { "midGain", "-3,5 dB", -3.5f },
        { "midGain", "", -3.5f },
        { "drive", "40 %", 40.0f },
    };
    for (const auto& c : cases)
    {
        auto* label = box (c.id);
        ASSERT_NE (label, nullptr) << c.id;
        label->setText (c.typed, juce::sendNotificationSync);
        EXPECT_NEAR (raw (c.id), c.expected, 0.01f) << c.id << " '" << c.typed << "'";
    }
}

// The Drive Focus card names its ends only where the caption fits beside the title.
TEST_F (Panel, DriveFocusCaptionOnlyWhereItFits)
{
    auto* card = content().advancedPage().cards (0)[1];
    ASSERT_EQ (card->getName(), "driveFocus detail card");
    const auto captionInk = [&] (int width) {
        card->setSize (width, 64);
        const auto image = card->createComponentSnapshot (card->getLocalBounds(), true, 1.0f);
        const auto body = image.getPixelAt (width / 2, 3);
        int inked = 0;
        for (int x = width - 40; x < width - 14; ++x) // where the caption ends: "TAIL"
            for (int y = 10; y < 22; ++y)
                inked += image.getPixelAt (x, y).getAlpha() > body.getAlpha() + 40 ? 1 : 0; // the card is see-through
        return inked;
    };
    EXPECT_GT (captionInk (292), 0);
    EXPECT_GT (captionInk (150), 0) << "still fits";
    EXPECT_EQ (captionInk (120), 0);
}

} // namespace
