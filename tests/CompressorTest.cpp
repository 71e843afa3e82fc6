// The lookahead compressor on its own: the settled curve and the release.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "KeluDSP.h"
#include "support/DynamicsFixture.h"
#include "support/EngineRun.h"

using kelutest::dbToGain;
using kelutest::Dynamics;
using kelutest::frameFor;
using kelutest::gainToDb;
using kelutest::neutral;
using kelutest::rate;
using kelutest::useCompressor;

namespace
{

struct StaticCase
{
    float ratio, compression, warmth, makeup, overDb;
    float reductionDb, gainDb;
};

// After settling on a steady level the reduction is the hard-knee curve scaled by the amount,
// and the makeup is scaled by the amount too. The detector reads the taps, the gain lands on io.
TEST (Compressor, SettlesOnTheHardKneeCurveScaledByTheAmount)
{
    const float amountAtHalfWarmth = std::sqrt (0.75f); // warmth 50 is shaped to 0.75
    const StaticCase cases[] = {
        { 4.0f, 100.0f, 100.0f, 0.0f, 12.0f, 9.0f, -9.0f },
        { 2.0f, 100.0f, 100.0f, 0.0f, 12.0f, 6.0f, -6.0f },
        { 12.0f, 100.0f, 100.0f, 3.0f, 24.0f, 22.0f, -19.0f },
        { 4.0f, 25.0f, 100.0f, 0.0f, 12.0f, 4.5f, -4.5f }, // amount sqrt(0.25)
        { 2.0f, 100.0f, 50.0f, 0.0f, 12.0f, 6.0f * amountAtHalfWarmth, -6.0f * amountAtHalfWarmth },
        { 4.0f, 100.0f, 100.0f, 0.0f, -6.0f, 0.0f, 0.0f }, // below the threshold
        { 1.0f, 100.0f, 100.0f, 6.0f, 12.0f, 0.0f, 6.0f }, // ratio 1: makeup only
        { 1.0f, 25.0f, 100.0f, 6.0f, 12.0f, 0.0f, 3.0f },  // makeup scaled by the amount
        { 1.0f, 100.0f, 100.0f, -6.0f, 12.0f, 0.0f, -6.0f },
    };

    for (const auto& c : cases)
    {
        auto p = neutral();
        p.compression = c.compression;
        p.warmth = c.warmth;
        p.ratio = c.ratio;
        p.makeup = c.makeup;
        p.threshold = -20.0f;
        p.attack = 1.0f;
        Dynamics d (frameFor (p), useCompressor);

        const float level = dbToGain (-20.0f + c.overDb);
        kelu::Stereo out;
        for (int i = 0; i < 48000; ++i)
            out = d.step ({ 0.25f, -0.5f }, { -0.5f * level, level });

        const std::string what = "ratio " + std::to_string (c.ratio) + ", amount " + std::to_string (c.compression)
                                 + ", warmth " + std::to_string (c.warmth) + ", makeup " + std::to_string (c.makeup);
        EXPECT_NEAR (d.compressor.reductionDb(), c.reductionDb, 0.01f) << what;
        EXPECT_NEAR (d.compressor.levelDb(), -20.0f + c.overDb, 0.01f) << what;
        EXPECT_NEAR (gainToDb (d.compGain), c.gainDb, 0.01f) << what;
        EXPECT_NEAR (out.left, 0.25f * dbToGain (c.gainDb), 1.0e-4f) << what;
        EXPECT_NEAR (out.right, -0.5f * dbToGain (c.gainDb), 2.0e-4f) << what;
        EXPECT_NEAR (d.meters.maxReductionDb, c.reductionDb, 0.01f) << what;
    }
}

// When the level falls away, the envelope releases (8.69 dB per time constant) and the
// reduction follows it one time constant behind: 9 dB of reduction is back under 1 dB after
// about 2.97 release time constants, whatever the release time.
TEST (Compressor, RecoversThroughTheEnvelopeAndTheReductionRelease)
{
    for (float releaseMs : { 50.0f, 200.0f })
    {
        auto p = neutral();
        p.compression = 100.0f;
        p.ratio = 4.0f;
        p.threshold = -20.0f;
        p.attack = 0.5f;
        p.release = releaseMs;
        Dynamics d (frameFor (p), useCompressor);

        const float loud = dbToGain (-8.0f);
        for (int i = 0; i < 48000; ++i)
            d.step ({}, { loud, loud });
        ASSERT_NEAR (d.compressor.reductionDb(), 9.0f, 0.01f);

        int samples = 0;
        while (d.compressor.reductionDb() >= 1.0f && samples < 1000000)
        {
            d.step ({}, {});
            ++samples;
        }
        const double timeConstants = samples / (releaseMs * 0.001 * rate);
        EXPECT_NEAR (timeConstants, 2.97, 0.03) << releaseMs << " ms";
    }
}

} // namespace
