// The panel's painting: the status word's thresholds, the meters' scale and readouts, IMPACT
// and its room, the advanced page's reduction readout, and colours probed at fixed points.
#include <gtest/gtest.h>

#include "Content.h"
#include "PluginProcessor.h"
#include "support/Controls.h"
#include "support/EditorFixture.h"

namespace
{

namespace scene = kelu::scene;

class PanelPainting : public kelu::test::EditorFixture
{
protected:
    juce::Image picture()
    {
        content().refresh();
        return content().createComponentSnapshot (content().getLocalBounds(), true, 1.0f);
    }
};

bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

TEST_F (PanelPainting, StatusWordFollowsTheKnobInSinglePrecision)
{
    const std::pair<float, const char*> cases[] = { { 0.0f, "CLEAN" }, { 0.99f, "CLEAN" }, { 1.0f, "SOFTLY WARM" }, { 40.0f, "SOFTLY WARM" }, { 40.1f, "IN THE KELU" }, { 75.99f, "IN THE KELU" }, { 76.0f, "FULL OF COLOUR" }, { 100.0f, "FULL OF COLOUR" } };
    for (const auto& [warmth, word] : cases)
    {
        set ("warmth", warmth);
        EXPECT_EQ (scene::statusWord (content().mainPage().warmthPosition(), false), word) << warmth;
    }
    EXPECT_EQ (scene::statusWord (1.0f, true), "BYPASSED");
}

TEST_F (PanelPainting, MeterScaleAndReadouts)
{
    const auto dash = juce::String::fromUTF8 ("\xe2\x80\x94");
    const auto at = [] (float db) { return juce::Decibels::decibelsToGain (db, -1000.0f); };
    // The scale: no bar at silence or at -48 dBFS and below, all 118 units at 0 dBFS.
    for (const auto& [level, position] : { std::pair { 0.0f, 0.0f }, { -1.0f, 0.0f }, { at (-48.0f), 0.0f }, { at (-60.0f), 0.0f }, { at (-24.0f), 0.5f }, { 1.0f, 1.0f }, { 2.0f, 1.0f } })
        EXPECT_NEAR (scene::meterPosition (level), position, 1e-5f) << level;
    EXPECT_EQ (scene::meterPosition (std::numeric_limits<float>::quiet_NaN()), 0.0f);

    for (const auto& [peak, readout] : { std::pair { 0.0f, dash }, { at (-60.0f), dash }, { at (-59.94f), juce::String ("-59.9") }, { at (-6.02f), juce::String ("-6.0") }, { 1.0f, juce::String ("0.0") } })
        EXPECT_EQ (scene::peakText (peak), readout) << peak;

    for (const auto& [value, readout] : { std::pair { 0.04f, dash }, { -0.049f, dash }, { 0.06f, juce::String ("+0.1 LU") }, { 3.24f, juce::String ("+3.2 LU") }, { -1.5f, juce::String ("-1.5 LU") } })
        EXPECT_EQ (scene::loudnessText (value, "LU"), readout) << value;

    for (const auto& [x, readout] : { std::pair { 0.0f, "0.0 dB" }, { 0.04f, "0.0 dB" }, { 3.24f, "-3.2 dB" } })
        EXPECT_EQ (scene::reductionText (x), readout) << x;
    EXPECT_EQ (scene::peakText (0.999f), "0.0") << "never -0.0";
    EXPECT_EQ (scene::peakText (std::numeric_limits<float>::infinity()), dash);
}

// Values that are not numbers never reach the readouts.
TEST_F (PanelPainting, ReadoutsStayFiniteWhateverThePublishedValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    auto& meters = processor.meterValues;
    meters.loudnessDeltaDb = 2.0f;
    content().refresh();
    for (const float bad : { nan, inf, -inf })
    {
        meters.loudnessDeltaDb = bad;
        meters.outputPeak = bad;
        processor.visualData.compReductionDb = bad;
        content().refresh();
        EXPECT_EQ (content().bottomBar().impactText(), "IMPACT +0.5 LU") << bad; // a quarter of the way to 2
        EXPECT_TRUE (std::isfinite (content().bottomBar().heldLevel (1))) << bad;
        editor->showDetails (true);
        editor->setDetailsGroup (1);
        EXPECT_EQ (content().advancedPage().reductionReadout()->second, 0.0f) << bad;
    }
}

// IMPACT takes the room left before the loudness bar's end and shrinks its text, never below
// half size.
TEST_F (PanelPainting, ImpactKeepsItsRoom)
{
    for (const float scale : { 0.8f, 1.0f, 1.3f, 1.7f, 3.0f, 6.0f })
    {
        content().setTextScale (scale);
        const auto& bar = content().bottomBar();
        const auto area = bar.impactArea();
        EXPECT_LE (area.getRight(), (float) kelu::panel::loudnessBarEnd + 1e-3f) << scale;
        // The pill's place is rounded: a unit of room may go to it.
        EXPECT_GE (area.getX(), (float) (kelu::test::named (content(), kelu::panel::delta.name).getRight() + kelu::panel::impactAfterDelta - 1)) << scale;
        EXPECT_GE (bar.impactTextSize(), 4.0f) << scale;
        EXPECT_LE (bar.impactTextSize(), 8.0f) << scale;
        if (scale <= 1.0f)
        {
            EXPECT_EQ (bar.impactTextSize(), 8.0f) << "room enough at " << scale;
        }
    }
}

TEST_F (PanelPainting, ReductionReadoutOnlyForDynamicsGroups)
{
    auto& v = processor.visualData;
    v.compReductionDb = 4.5f;
    v.bandGainDb[0] = 2.0f, v.bandGainDb[1] = -3.0f, v.bandGainDb[2] = 1.0f;
    v.resCutDb[2] = 6.5f;
    editor->showDetails (true);
    const std::pair<const char*, float> expected[] = { { nullptr, 0.0f }, { "GAIN REDUCTION", 4.5f }, { "MB REDUCTION", 3.0f }, { "RES REDUCTION", 6.5f }, { nullptr, 0.0f }, { nullptr, 0.0f } };
    for (int group = 0; group < 6; ++group)
    {
        editor->setDetailsGroup (group);
        const auto readout = content().advancedPage().reductionReadout();
        ASSERT_EQ (readout.has_value(), expected[group].first != nullptr) << group;
        if (readout)
        {
            EXPECT_EQ (readout->first, expected[group].first);
            EXPECT_FLOAT_EQ (readout->second, expected[group].second);
        }
    }
    v.bandGainDb[1] = 0.5f; // only lifting: nothing reduced
    editor->setDetailsGroup (2);
    EXPECT_EQ (content().advancedPage().reductionReadout()->second, 0.0f);
}

TEST_F (PanelPainting, ColoursAtFixedPoints)
{
    // The background gradient starts at (100, 10) in each palette's first colour, and keeps it
    // above that point (probed clear of the frame's outline).
    for (const auto& [palette, start] : { std::pair { 0, 0xff1c2b23u }, { 1, 0xff2a2c21u }, { 2, 0xff252c2bu } })
    {
        set ("palette", (float) palette);
        EXPECT_TRUE (near (picture().getPixelAt (100, 4), juce::Colour (start), 3)) << palette;
    }
    set ("palette", 0.0f);

    // Bypassed, the background is the one of Warmth 0, whatever the knob says.
    const juce::Point<int> background[] = { { 780, 389 }, { 200, 380 }, { 880, 300 }, { 300, 470 } };
    set ("warmth", 0.0f);
    const auto cold = picture();
    set ("warmth", 100.0f);
    const auto warm = picture();
    set ("bypass", 1.0f);
    const auto bypassed = picture();
    int differing = 0;
    for (const auto p : background)
    {
        EXPECT_TRUE (near (bypassed.getPixelAt (p.x, p.y), cold.getPixelAt (p.x, p.y), 1)) << p.toString();
        differing += near (warm.getPixelAt (p.x, p.y), cold.getPixelAt (p.x, p.y), 2) ? 0 : 1;
    }
    EXPECT_GT (differing, 0) << "Warmth moved nothing in the background";
    set ("bypass", 0.0f);

    // The output meter: no bar at silence or at -48 dBFS, a full one at 0 dBFS.
    using M = kelu::panel::MeterPlace;
    constexpr auto meter = kelu::panel::outputMeter;
    const juce::Point<int> barStart { meter.x + M::barOffset + 2, meter.y }, barEnd { meter.x + M::barOffset + M::barLength - 2, meter.y };
    processor.meterValues.outputPeak = 0.0f;
    const auto empty = picture();
    processor.meterValues.outputPeak = juce::Decibels::decibelsToGain (-48.0f);
    EXPECT_EQ (picture().getPixelAt (barStart.x, barStart.y), empty.getPixelAt (barStart.x, barStart.y));
    processor.meterValues.outputPeak = 1.0f;
    const auto full = picture();
    for (const auto p : { barStart, barEnd })
        EXPECT_GT (full.getPixelAt (p.x, p.y).getBrightness(), empty.getPixelAt (p.x, p.y).getBrightness() + 0.2f) << p.toString();
    EXPECT_GT (full.getPixelAt (barEnd.x, barEnd.y).getRed(), full.getPixelAt (barEnd.x, barEnd.y).getBlue() + 40) << "amber at the top";

    // The MOD badge shows while a modulator moves the sound.
    const juce::Point<int> badge { kelu::panel::modBadge.x + 5, kelu::panel::modBadge.rect().getCentreY() }; // beside the text
    const auto without = picture().getPixelAt (badge.x, badge.y);
    set ("lfoDepth", 50.0f);
    EXPECT_FALSE (near (picture().getPixelAt (badge.x, badge.y), without, 2));
}

} // namespace
