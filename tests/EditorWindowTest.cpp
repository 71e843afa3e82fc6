// The editor window: its size from the stored interface settings, the scaled content, storing
// a size the user dragged to, the animation time and the public controls. Runs under Xvfb: the
// timer works only while the window is on screen.
#include <gtest/gtest.h>

#include "Content.h"
#include "PluginProcessor.h"
#include "Look.h"
#include "support/EditorHost.h"

namespace
{

class EditorWindow : public ::testing::Test
{
protected:
    // An editor on a clock the test moves, shown inside a window the way a host embeds it.
    std::unique_ptr<KeluAudioProcessorEditor> open (float storedScale, bool onScreen = true)
    {
        auto settings = processor.getUiSettings();
        settings.scale = storedScale;
        processor.setUiSettings (settings, false);
        auto editor = std::make_unique<KeluAudioProcessorEditor> (processor, [this] { return nowMs; });
        if (onScreen)
        {
            hostWindow = kelu::test::makeHostWindow();
            hostWindow->addAndMakeVisible (*editor);
        }
        return editor;
    }

    // Moves the clock and runs one timer tick.
    void tickAt (KeluAudioProcessorEditor& editor, double ms)
    {
        nowMs = ms;
        editor.timerCallback();
    }

    float storedScale() const { return processor.getUiSettings().scale; }

    // A mouse event on the editor's corner resizer, `offset` from its centre, through the
    // window's peer as the display delivers it.
    void cornerEvent (KeluAudioProcessorEditor& editor, juce::Point<int> offset, bool held)
    {
        ASSERT_NE (editor.resizableCorner, nullptr);
        auto& corner = *editor.resizableCorner;
        ASSERT_TRUE (corner.isVisible());
        auto* peer = hostWindow->getPeer();
        ASSERT_NE (peer, nullptr);
        const auto at = hostWindow->getLocalPoint (&corner, corner.getLocalBounds().getCentre() + offset).toFloat();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                                held ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, eventTime += 50);
    }

    kelu::UiSettingsInMemory settingsFile;
    KeluAudioProcessor processor { settingsFile };
    std::unique_ptr<juce::Component> hostWindow;
    double nowMs = 1000.0;
    juce::int64 eventTime = 1000;
};

TEST_F (EditorWindow, OpensAtTheStoredSize)
{
    struct Case
    {
        float stored;
        int width, height;
    };
    const Case cases[] = { { 0.65f, 676, 494 }, { 1.5f, 1560, 1140 }, { 1.0f, 1040, 760 }, { std::numeric_limits<float>::quiet_NaN(), 884, 646 }, { 0.1f, 676, 494 } };
    for (const auto& c : cases)
    {
        auto editor = open (c.stored, false);
        EXPECT_EQ (editor->getWidth(), c.width) << c.stored;
        EXPECT_EQ (editor->getHeight(), c.height) << c.stored;
        EXPECT_EQ (editor->getContent().getBounds(), juce::Rectangle<int> (0, 0, 1040, 760));
    }
}

// What is stored is the user's choice at the scale the content is shown at: a size the host
// answers with (after opening, after a size picked from the menu) is shown but not stored, and a
// free resize off the aspect ratio stores the smaller ratio, the one shown.
TEST_F (EditorWindow, StoresTheUsersSizeAtTheShownScaleNeverTheHostsAnswer)
{
    auto editor = open (0.85f);
    const auto shown = [&] { return editor->getContent().getTransform().mat00; };
    const auto settle = [&] (double from) {
        for (double t = from; t <= from + 1600.0; t += 40.0)
            tickAt (*editor, t);
    };

    // The host's own size for a window it opens: shown, not stored.
    editor->setSize (1200, 760);
    EXPECT_FLOAT_EQ (shown(), 1.0f) << "min (1200 / 1040, 760 / 760), in the top-left corner";
    settle (1000.0);
    EXPECT_EQ (storedScale(), 0.85f);

    // The user drags the host's frame off the aspect ratio: the scale shown is stored.
    nowMs = 5000.0;
    editor->setSize (953, 656);
    EXPECT_NEAR (shown(), 656.0f / 760.0f, 1e-6f);
    tickAt (*editor, 5040.0);
    tickAt (*editor, 5500.0);
    EXPECT_EQ (storedScale(), 0.85f) << "stored before the size settled for half a second";
    settle (5540.0);
    EXPECT_NEAR (storedScale(), 656.0f / 760.0f, 1e-6f);

    // 65 % picked from the menu; the host keeps the window at its toolbar's width.
    nowMs = 9000.0;
    editor->applyUiSettings ({ 0.65f, 1.0f, true });
    EXPECT_EQ (editor->getWidth(), 676);
    nowMs = 9100.0;
    editor->setSize (953, 696);
    settle (9140.0);
    EXPECT_EQ (storedScale(), 0.65f) << "the user's pick stays";
    EXPECT_NEAR (shown(), 953.0f / 1040.0f, 1e-3f);

    // Once the host has answered, a drag to 1.2 is the user's again.
    nowMs = 12000.0;
    editor->setSize (1248, 912);
    settle (12040.0);
    EXPECT_NEAR (storedScale(), 1.2f, 1e-6f);
}

TEST_F (EditorWindow, DraggedSizesAreStoredOnceSettled)
{
    struct Case
    {
        int width;
        float expected;
    };
    const Case cases[] = {
        { 1248, 1.2f }, // a drag from 1.0 to 1.2
        { 1042, 1.0f }, // 0.002 or less is no change
        { 1700, 1.5f }, // a host past the limits stores the largest size
    };
    for (const auto& c : cases)
    {
        auto editor = open (1.0f);
        tickAt (*editor, 0.0);
        editor->setSize (c.width, (int) std::lround (c.width / KeluAudioProcessorEditor::aspectRatio));
        tickAt (*editor, 100.0);
        tickAt (*editor, 599.0);
        EXPECT_EQ (storedScale(), 1.0f) << c.width;
        tickAt (*editor, 600.0);
        EXPECT_NEAR (storedScale(), c.expected, 1e-6f) << c.width;
        processor.setUiSettings ({ 1.0f, 1.0f, true }, false);
    }
}

// The corner's drag keeps the layout's proportions, but a host may keep its window as it is
// and answer the size the drag asked for with its own, while the button is still held (jalv
// does, through the LV2 wrapper): the editor then takes the host's size, and the whole content
// is shown in it, not a window's width of it cut off at the right.
TEST_F (EditorWindow, ACornerDragThatTheHostAnswersWithItsOwnSizeLeavesTheContentWhole)
{
    auto editor = open (1.0f);
    const juce::Rectangle<int> hostSize (1040, 800);
    editor->setBoundsConstrained (hostSize);
    ASSERT_EQ (editor->getBounds(), hostSize);
    ASSERT_NE (editor->resizableCorner, nullptr);
    ASSERT_EQ (editor->resizableCorner->getBounds().getBottomRight(), hostSize.getBottomRight());

    cornerEvent (*editor, {}, false);
    cornerEvent (*editor, {}, true);
    for (const auto offset : { juce::Point<int> { -16, -16 }, juce::Point<int> { -40, -30 }, juce::Point<int> { 30, 20 } })
    {
        SCOPED_TRACE (offset.toString().toStdString());
        cornerEvent (*editor, offset, true);
        const auto asked = editor->getBounds();
        EXPECT_NEAR ((double) asked.getWidth() / asked.getHeight(), KeluAudioProcessorEditor::aspectRatio, 0.002) << asked.toString();
        EXPECT_NE (asked, hostSize);

        editor->setBoundsConstrained (hostSize);
        EXPECT_EQ (editor->getBounds(), hostSize);
        const auto shown = editor->getContent().getBoundsInParent(); // through its scale
        EXPECT_TRUE (hostSize.contains (shown)) << shown.toString();
        EXPECT_FLOAT_EQ (editor->getContent().getTransform().mat00, 1.0f);
    }
    cornerEvent (*editor, { 30, 20 }, false);
    EXPECT_EQ (editor->getBounds(), hostSize);
}

// A size the corner's drag sets is the user's, also right after the window opened, when a
// resize is otherwise taken for the host's answer to the size the editor asked for.
TEST_F (EditorWindow, ACornerDragRightAfterOpeningIsStored)
{
    auto editor = open (0.85f);
    cornerEvent (*editor, {}, false);
    cornerEvent (*editor, {}, true);
    cornerEvent (*editor, { 104, 76 }, true);
    cornerEvent (*editor, { 104, 76 }, false);
    const float shown = editor->getContent().getTransform().mat00;
    EXPECT_NEAR (shown, 0.95f, 0.01f);
    for (double t = 1040.0; t <= 2600.0; t += 40.0)
        tickAt (*editor, t);
    EXPECT_NEAR (storedScale(), shown, 1e-6f);
}

TEST_F (EditorWindow, AnimationTimeFollowsTapeMotionInSteps)
{
    auto editor = open (1.0f);
    tickAt (*editor, 1000.0);
    tickAt (*editor, 1040.0);
    EXPECT_NEAR (editor->getVisualTime(), 0.04, 1e-9);
    tickAt (*editor, 3040.0); // a stalled message thread: 0.1 s at most
    EXPECT_NEAR (editor->getVisualTime(), 0.14, 1e-9);

    processor.apvts.getParameter ("motion")->setValueNotifyingHost (0.0f);
    tickAt (*editor, 3100.0);
    EXPECT_NEAR (editor->getVisualTime(), 0.14, 1e-9);
    processor.apvts.getParameter ("motion")->setValueNotifyingHost (1.0f);
    processor.apvts.getParameter ("motionAmount")->setValueNotifyingHost (0.0f);
    tickAt (*editor, 3200.0);
    EXPECT_NEAR (editor->getVisualTime(), 0.14, 1e-9);
    processor.apvts.getParameter ("motionAmount")->setValueNotifyingHost (0.5f);

    editor->setVisualTime (3.5);
    tickAt (*editor, 3300.0);
    EXPECT_EQ (editor->getContent().getVisualTime(), 3.5);
    editor->setVisualTime (-1.0);
    tickAt (*editor, 3350.0);
    EXPECT_NEAR (editor->getContent().getVisualTime(), 3.55, 1e-9);
}

TEST_F (EditorWindow, PublicControls)
{
    auto editor = open (1.0f, false);
    for (const auto& [asked, group] : { std::pair { 9, 5 }, std::pair { -2, 0 }, std::pair { 3, 3 } })
    {
        editor->setDetailsGroup (asked);
        EXPECT_EQ (editor->getContent().shownGroup(), group);
    }
    editor->showDetails (true);
    EXPECT_TRUE (editor->getContent().showsAdvancedPage());

    kelu::textOverflowCounter = 7;
    EXPECT_EQ (KeluAudioProcessorEditor::textOverflowCount(), 7);
    EXPECT_EQ (KeluAudioProcessorEditor::resetTextOverflowCount(), 7);
    EXPECT_EQ (KeluAudioProcessorEditor::resetTextOverflowCount(), 0);

    editor->applyUiScale ({ 1.2f, 1.1f, false }, false);
    EXPECT_EQ (editor->getWidth(), 1248);
    EXPECT_EQ (editor->getHeight(), 912);
    EXPECT_FLOAT_EQ (editor->getContent().getTextScale(), 1.1f);
    EXPECT_EQ (storedScale(), 1.2f);
}

} // namespace
