// The end of the chain: delta, the safety ceiling and bypass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "KeluDSP.h"
#include "support/EngineRun.h"
#include "support/FinishingFixture.h"
#include "support/Signals.h"

using kelutest::db;
using kelutest::everythingMoving;
using kelutest::frameFor;
using kelutest::neutral;
using kelutest::process;
using kelutest::stereoNoise;

namespace
{

// Delta with neutral modules must be exactly zero, not merely quiet: the comparison has no
// tolerance, so a rounding difference in one sample fails it. The three warmth values cover the
// full, a partial and the zero setting.
TEST (Delta, IsSilentWithEveryModuleNeutral)
{
    for (float warmth : { 100.0f, 35.0f, 0.0f })
    {
        auto p = neutral();
        p.warmth = warmth;
        p.delta = true;
        // A new engine for each warmth, so no state carries over from the case before.
        kelu::Engine engine;
        engine.prepare (48000.0, 512, p);
        const auto out = process (engine, p, stereoNoise (5000, 0.8f));
        EXPECT_EQ (out.getMagnitude (0, out.getNumSamples()), 0.0f) << warmth;
    }
}

TEST (Engine, SafetyCeilingHoldsEverySampleAtFullWet)
{
    for (float ceilingDb : { -1.0f, -6.0f })
    {
        auto p = neutral();
        p.safety = true;
        p.ceiling = ceilingDb;
        p.output = 12.0f; // peaks of about 2
        kelu::Engine engine;
        engine.prepare (48000.0, 512, p);
        const auto out = process (engine, p, stereoNoise (9600, 0.5f));

        // As linear gain: -1 dB gives about 0.891, -6 dB about 0.501. The tiny margin below allows
        // only for float rounding.
        const float limit = std::pow (10.0f, ceilingDb / 20.0f);
        EXPECT_LE (out.getMagnitude (0, out.getNumSamples()), limit * (1.0f + 1.0e-6f)) << ceilingDb;
        // The upper bound alone would pass on silence; this shows that the output really reaches
        // the ceiling.
        EXPECT_GT (out.getMagnitude (0, out.getNumSamples()), 0.9f * limit) << ceilingDb;
        // Peaks near 2 need roughly 7 dB of reduction for -1 dB and 12 dB for -6 dB, so 3 dB is a
        // loose lower bound.
        EXPECT_GT (engine.maxReductionDb, 3.0f) << ceilingDb;
    }
}

class CeilingStage : public ::testing::Test
{
protected:
    CeilingStage()
    {
        auto p = neutral();
        p.safety = true;
        // 0 dB puts the limit at 1.0, so an input of 2.0 needs a gain of exactly 0.5.
        p.ceiling = 0.0f;
        frame = frameFor (p);
        ceiling.prepare (48000.0);
        ceiling.reset();
    }

    // Runs one stereo sample through the stage in place. The right channel is half as loud and
    // inverted, so the left one sets the gain.
    kelu::Stereo push (float x, float wet = 1.0f)
    {
        kelu::Stereo io { x, -0.5f * x };
        const kelu::ChainBlock block { &frame, &io, nullptr, nullptr, nullptr, &wet, 0, meters };
        ceiling.processBlock (block, 1);
        return io;
    }

    kelu::SafetyCeiling ceiling;
    kelu::Frame frame;
    // Kept across pushes, so the maximum covers them all until a test clears it.
    kelu::BlockMeters meters;
};

// Instant attack to the peak, then recovery with a 45 ms time constant.
TEST_F (CeilingStage, CatchesAPeakAtOnceAndRecoversIn45Milliseconds)
{
    EXPECT_FLOAT_EQ (push (2.0f).left, 1.0f);
    EXPECT_NEAR (meters.maxReductionDb, 6.0206f, 1e-3f);

    // 2159 quiet samples here plus the one probed next make 2160, which is 45 ms at 48 kHz.
    for (int i = 1; i < 2160; ++i) // 45 ms in all, below the ceiling
        push (0.1f);
    // Output over input is the gain. The missing 0.5 has shrunk by a factor of e to about 0.184,
    // which leaves about 0.816.
    EXPECT_NEAR (push (0.1f).left / 0.1f, 1.0f - 0.5f * std::exp (-1.0f), 2e-3f);
    EXPECT_NEAR (meters.maxReductionDb, 6.0206f, 1e-3f); // recovery does not lower the block's meter
}

struct CeilingFadeCase
{
    const char* what;
    float safety, wet, warmth, expectedGain;
};

// The ceiling fades in with the processing (a smoothstep of wet x warmth x 10); with nothing
// audible, or safety off, it leaves the samples untouched.
TEST_F (CeilingStage, FadesInWithTheProcessing)
{
    // Half faded: 0.05 x 1 x 10 = 0.5, whose smoothstep is 0.5, so the gain goes half the way from
    // 1 to 0.5, to 0.75.
    for (const auto& c : { CeilingFadeCase { "safety off", 0.0f, 1.0f, 1.0f, 1.0f },
                           CeilingFadeCase { "mix 0", 1.0f, 0.0f, 1.0f, 1.0f },
                           CeilingFadeCase { "warmth 0", 1.0f, 1.0f, 0.0f, 1.0f },
                           CeilingFadeCase { "half faded", 1.0f, 0.05f, 1.0f, 0.75f },
                           CeilingFadeCase { "full", 1.0f, 0.1f, 1.0f, 0.5f } })
    {
        // Without this, the gain still recovering from the previous case would leak into this one.
        ceiling.reset();
        meters = {};
        frame.safety = c.safety;
        frame.warmthAmount = c.warmth;
        const auto io = push (2.0f, c.wet);
        EXPECT_EQ (io.left / 2.0f, c.expectedGain) << c.what;
        EXPECT_EQ (io.right / -1.0f, c.expectedGain) << c.what;
        // The meter must report the faded gain, not the full one: 0.75 reads about 2.5 dB.
        EXPECT_NEAR (meters.maxReductionDb, -db (c.expectedGain), 1e-4f) << c.what;
    }
}

// Bypass removes the wet path, modulation, output gain, gain match, delta and the ceiling at once.
TEST (Engine, BypassIsTheDelayedInputWhateverElseIsOn)
{
    auto p = everythingMoving();
    p.bypass = true;
    p.output = 12.0f;
    p.delta = true;
    p.safety = true;
    p.ceiling = -6.0f;
    p.lfoTarget = 9;
    p.lfoShape = 4;
    p.lfoDepth = 100.0f;
    kelu::Engine engine;
    engine.prepare (48000.0, 512, p);

    const auto in = stereoNoise (12000, 0.9f);
    auto out = in;
    for (int start = 0; start < out.getNumSamples(); start += 512)
    {
        // Refers to the memory of `out`, so the engine overwrites it in place while `in` stays
        // intact. The last block has only 224 samples.
        juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), 2, start, std::min (512, out.getNumSamples() - start));
        engine.process (block, p);
        ASSERT_EQ (engine.gainMatchDb, 0.0f) << start;
    }
    EXPECT_EQ (kelutest::maxDelayedDifference (in, out, engine.getLatency(), 0), 0.0f);
}

} // namespace
