// The module scope: histories and their priming, the Drive picture's input range, group
// clamping, the Mod picture's activity and depth texts, hiss dots and resonance markers.
#include <gtest/gtest.h>

#include "Content.h"
#include "PluginProcessor.h"
#include "ScopeDrawing.h"

namespace
{

class Scope : public ::testing::Test
{
protected:
    // The scope alone, at its size for a group of two card rows.
    juce::Image picture (int group, double time)
    {
        scope.setSize (906, 226);
        scope.setGroup (group);
        scope.setTime (time);
        return scope.createComponentSnapshot (scope.getLocalBounds(), true, 1.0f);
    }
    static bool same (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); y += 2)
            for (int x = area.getX(); x < area.getRight(); x += 2)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    kelu::UiSettingsInMemory settingsFile;
    KeluAudioProcessor processor { settingsFile };
    kelu::ModuleScope scope { processor };
};

TEST_F (Scope, HistoriesArePrimedThenShifted)
{
    auto& v = processor.visualData;
    v.inputPeak = 0.5f;
    v.envelope = 0.25f;
    scope.tick();
    for (const float db : scope.inputLevelsDb())
        EXPECT_NEAR (db, -6.0206f, 1e-3f);
    v.inputPeak = 0.0f; // silence reads as the floor
    scope.tick();
    EXPECT_NEAR (scope.inputLevelsDb().front(), -6.0206f, 1e-3f);
    EXPECT_EQ (scope.inputLevelsDb().back(), -60.0f);
    EXPECT_NEAR (scope.inputLevelsDb()[scope.inputLevelsDb().size() - 2], -6.0206f, 1e-3f);

    scope.forgetHistory(); // what the editor's resetScopeRings does
    v.inputPeak = 1.0f;
    scope.tick();
    for (const float db : scope.inputLevelsDb())
        EXPECT_EQ (db, 0.0f);
    EXPECT_EQ (scope.envelopes().front(), 0.25f);

    v.bandGainDb[1] = -10.0f;
    scope.tick();
    EXPECT_NEAR (scope.bandGainsDb()[1], -3.5f, 1e-5f) << "0.35 of the way per tick";
    v.bandGainDb[1] = std::numeric_limits<float>::quiet_NaN();
    scope.tick();
    v.bandGainDb[1] = -10.0f;
    scope.tick();
    EXPECT_NEAR (scope.bandGainsDb()[1], -5.775f, 1e-4f) << "a value that is not a number is skipped";
}

TEST_F (Scope, DriveRangeFollowsTheCurvesBend)
{
    auto p = processor.parameters();
    p.drive = 0.0f; // a straight line: the search runs to its last steps and shows the whole range
    EXPECT_EQ (kelu::ModuleScope::transferRange (p), 1.0f);
    for (const float drive : { 35.0f, 80.0f, 100.0f })
    {
        p.drive = drive;
        const float range = kelu::ModuleScope::transferRange (p);
        EXPECT_TRUE (range >= 0.06f && range <= 1.0f) << drive;
    }
}

TEST_F (Scope, GroupsOutsideTheRangeDrawTheModPicture)
{
    EXPECT_EQ (kelu::ModuleScope::heading (7), "LFO / ENVELOPE / DRIVE FOCUS");
    EXPECT_EQ (kelu::ModuleScope::heading (-1), "SATURATION / TONE SHAPING");
    const juce::Rectangle<int> plot { 18, 30, 870, 180 }; // below the heading
    const auto mod = picture (5, 1.0);
    EXPECT_TRUE (same (picture (7, 1.0), mod, { 0, 0, 906, 226 }));
    EXPECT_TRUE (same (picture (-1, 1.0), mod, plot));
    EXPECT_FALSE (same (picture (0, 1.0), mod, plot));
}

TEST_F (Scope, ModTextsAndHissDots)
{
    for (const auto& [depth, active] : { std::pair { 0.005f, false }, { -0.005f, false }, { 0.011f, true }, { -40.0f, true } })
        EXPECT_EQ (kelu::ModuleScope::modulatorActive (depth), active) << depth;
    for (const auto& [depth, shown] : { std::pair { -0.6f, "0" }, { 0.99f, "0" }, { -1.4f, "-1" }, { 1.0f, "+1" }, { 25.0f, "+25" }, { -100.0f, "-100" } })
        EXPECT_EQ (kelu::scopedraw::depthText (depth), shown) << depth;
    for (const auto& [noise, dots] : { std::pair { 0.0f, 1 }, { 1.0f, 1 }, { 50.0f, 31 }, { 98.4f, 60 }, { 100.0f, 60 } })
        EXPECT_EQ (kelu::ModuleScope::hissDots (noise), dots) << noise;
}

// A resonance band cutting more than 0.5 dB gets a marker that pulses with time; one cutting
// less leaves the picture the same at every moment.
TEST_F (Scope, ResonanceMarkersOnlyForRealCuts)
{
    auto& v = processor.visualData;
    v.resFreqHz[2] = 3000.0f;
    for (const auto& [cut, marked] : { std::pair { 0.5f, false }, { 0.6f, true }, { 6.0f, true } })
    {
        v.resCutDb[2] = cut;
        EXPECT_EQ (! same (picture (3, 0.53), picture (3, 1.59), { 0, 0, 906, 226 }), marked) << cut; // its pulse at full, then at rest
    }
}

} // namespace
