// Gain match: the loudness correction at the stage and through the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "KeluDSP.h"
#include "support/EngineRun.h"
#include "support/FinishingFixture.h"
#include "support/Signals.h"

using kelutest::db;
using kelutest::frameFor;
using kelutest::makeBuffer;
using kelutest::neutral;
using kelutest::noise;
using kelutest::process;

namespace
{

// K-weighted, ungated loudness of channels summed over [from, to).
double loudness (const juce::AudioBuffer<float>& b, int from, int to, double rate = 48000.0)
{
    double sum = 0.0;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
    {
        kelu::KWeighted k;
        k.prepare (rate);
        for (int i = 0; i < to; ++i)
        {
            const double y = k.tick (b.getSample (ch, i));
            if (i >= from)
                sum += y * y;
        }
    }
    return 10.0 * std::log10 (sum / (to - from)) - 0.691;
}

class GainMatchStage : public ::testing::Test
{
protected:
    GainMatchStage()
    {
        auto p = neutral();
        p.gainMatch = true;
        frame = frameFor (p);
        match.prepare (48000.0);
        match.reset();
    }

    static constexpr int second = 48000;

    // Feeds n samples of dry noise at the amplitude, with the processed signal k x dry; returns
    // the last processed sample after the match and keeps the last dry one.
    kelu::Stereo feed (int n, float amplitude, float k, float wet = 1.0f)
    {
        kelu::Stereo t;
        for (int i = 0; i < n; ++i)
        {
            const float left = amplitude * noise.next();
            lastDry = { left, amplitude * noise.next() };
            t = { k * lastDry.left, k * lastDry.right };
            const kelu::ChainBlock block { &frame, &t, nullptr, &lastDry, nullptr, &wet, 0, meters };
            match.processBlock (block, 1);
            largestDb = std::max (largestDb, std::abs (match.gainMatchDb()));
        }
        return t;
    }

    kelu::LoudnessMatch match;
    kelu::Frame frame;
    kelu::BlockMeters meters;
    kelu::Stereo lastDry;
    kelutest::NoiseSource noise { 99u };
    float largestDb = 0.0f;
};

TEST_F (GainMatchStage, BringsProcessingThatAddsSixDecibelsBackToTheDryLoudness)
{
    const auto t = feed (5 * second, 0.25f, 2.0f);
    EXPECT_NEAR (match.loudnessDeltaDb(), 6.0206f, 0.01f);
    EXPECT_NEAR (match.gainMatchDb(), -6.0206f, 0.05f);
    EXPECT_NEAR (db (t.left / lastDry.left), 0.0f, 0.5f);
    EXPECT_NEAR (db (t.right / lastDry.right), 0.0f, 0.5f);
}

// Below -60 LUFS the correction holds: a quiet passage processed 18 dB louder leaves it alone.
TEST_F (GainMatchStage, HoldsWhileTheDrySignalIsBelowMinus60Lufs)
{
    feed (5 * second, 0.25f, 2.0f);
    feed (6 * second, 1.0e-5f, 8.0f);
    const float held = match.gainMatchDb();
    feed (3 * second, 1.0e-5f, 8.0f);
    EXPECT_EQ (match.gainMatchDb(), held);
    EXPECT_NEAR (held, -6.0206f, 0.2f);
    EXPECT_EQ (match.loudnessDeltaDb(), 0.0f);
}

TEST_F (GainMatchStage, NeverCorrectsBeyond18Decibels)
{
    feed (8 * second, 0.25f, 0.01f); // 40 dB quieter
    EXPECT_NEAR (match.gainMatchDb(), 18.0f, 0.01f);
    EXPECT_LE (largestDb, 18.0f);

    feed (10 * second, 0.25f, 100.0f); // 40 dB louder
    EXPECT_NEAR (match.gainMatchDb(), -18.0f, 0.01f);
    EXPECT_LE (largestDb, 18.0f);
}

struct FadeCase
{
    const char* what;
    float gainMatch, bypass, wet, warmth;
    double fraction; // of the correction that is applied
};

// Off, bypassed or with nothing of the processing audible, the output is multiplied by
// exactly 1; the correction fades in up to wet x warmth = 0.1.
TEST_F (GainMatchStage, IsSwitchedAndFadedWithTheProcessing)
{
    feed (5 * second, 0.25f, 2.0f);
    const auto settled = match;
    ASSERT_LT (settled.correctionValueDb(), -5.0);

    for (const auto& c : { FadeCase { "off", 0.0f, 0.0f, 1.0f, 1.0f, 0.0 },
                           FadeCase { "bypassed", 1.0f, 1.0f, 1.0f, 1.0f, 0.0 },
                           FadeCase { "dry", 1.0f, 0.0f, 0.0f, 1.0f, 0.0 },
                           FadeCase { "no warmth", 1.0f, 0.0f, 1.0f, 0.0f, 0.0 },
                           FadeCase { "wet 0.05", 1.0f, 0.0f, 0.05f, 1.0f, 0.5 },
                           FadeCase { "warmth 0.05", 1.0f, 0.0f, 1.0f, 0.05f, 0.5 },
                           FadeCase { "wet 0.5", 1.0f, 0.0f, 0.5f, 1.0f, 1.0 } })
    {
        match = settled;
        frame.gainMatch = c.gainMatch;
        frame.bypass = c.bypass;
        frame.warmthAmount = c.warmth;
        const auto t = feed (1, 0.25f, 2.0f, c.wet);
        if (c.fraction == 0.0)
        {
            EXPECT_EQ (match.gainMatchDb(), 0.0f) << c.what;
            EXPECT_EQ (t.left, 2.0f * lastDry.left) << c.what;
            EXPECT_EQ (t.right, 2.0f * lastDry.right) << c.what;
        }
        else
        {
            EXPECT_NEAR (match.gainMatchDb(), c.fraction * match.correctionValueDb(), 1e-4) << c.what;
            EXPECT_NEAR (db (t.left / (2.0f * lastDry.left)), match.gainMatchDb(), 1e-3f) << c.what;
        }
    }
}

// Through the engine: width 150 adds 3.5 dB to a side-only signal, and the match removes it.
TEST (Engine, GainMatchKeepsTheOutputAtTheInputLoudness)
{
    auto p = neutral();
    p.width = 150.0f;
    p.gainMatch = true;
    kelu::Engine engine;
    engine.prepare (48000.0, 512, p);

    const int n = 3 * 48000;
    auto side = noise (n, 0.3f, 3);
    std::vector<float> inverted (side.size());
    std::transform (side.begin(), side.end(), inverted.begin(), [] (float x) { return -x; });
    const auto in = makeBuffer ({ side, inverted });
    const auto out = process (engine, p, in);

    const int from = 2 * 48000, lat = engine.getLatency();
    EXPECT_NEAR (loudness (out, from, n), loudness (in, from - lat, n - lat), 0.5);
    EXPECT_NEAR (engine.gainMatchDb, -db (1.5f), 0.3f);
    EXPECT_NEAR (engine.loudnessDeltaDb, db (1.5f), 0.1f);
}

} // namespace
