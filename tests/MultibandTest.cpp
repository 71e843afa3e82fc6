// The three-band upward and downward compressor on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "KeluDSP.h"
#include "support/DynamicsFixture.h"
#include "support/EngineRun.h"
#include "support/Signals.h"

using kelutest::dbToGain;
using kelutest::Dynamics;
using kelutest::frameFor;
using kelutest::gainToDb;
using kelutest::neutral;
using kelutest::noise;
using kelutest::rate;
using kelutest::sine;
using kelutest::useMultiband;

namespace
{

// At half the sample rate (+a, -a, +a, ...) each one-pole low-pass settles to +-a c / (2 - c),
// so every band carries a constant power: an exact probe of a band's level.
double midBandShareAtNyquist()
{
    const double low = kelu::cornerCoefficient (180.0, rate), high = kelu::cornerCoefficient (2500.0, rate);
    return high / (2.0 - high) - low / (2.0 - low);
}

float nyquist (int i, float amplitude) { return (i & 1) != 0 ? -amplitude : amplitude; }

struct LawCase
{
    float bandLevelDb, ott, ottUp, ottMid, compGain;
    float gainDb;
};

// The mid band's gain against its detector level (threshold -21 dB): 0.8 dB down per dB above,
// 0.75 dB up per dB below (at most 18 dB, scaled by the upward share), both scaled by the
// amount and the band depth; the gate halves the lift at -66 dB and withholds it below -72 dB.
// The detector reads the taps times the compressor gain; io stays silent here.
TEST (Multiband, MidBandGainFollowsItsLevel)
{
    const LawCase cases[] = {
        { -21.0f, 100.0f, 50.0f, 100.0f, 1.0f, 0.0f },
        { -11.0f, 100.0f, 50.0f, 100.0f, 1.0f, -8.0f },
        { -11.0f, 25.0f, 50.0f, 50.0f, 1.0f, -2.0f },   // amount 0.5, depth 0.5
        { -31.0f, 100.0f, 50.0f, 100.0f, 1.0f, 3.75f }, // 7.5 dB x upward 0.5
        { -31.0f, 100.0f, 100.0f, 60.0f, 0.5f, 4.5f },  // detector scaled by the compressor gain
        { -11.0f, 100.0f, 50.0f, 100.0f, 0.25f, -8.0f },
        { -56.0f, 100.0f, 100.0f, 100.0f, 1.0f, 18.0f }, // lift capped at 18 dB
        { -66.0f, 100.0f, 100.0f, 100.0f, 1.0f, 9.0f },  // gate half open
        { -75.0f, 100.0f, 100.0f, 100.0f, 1.0f, 0.0f },  // gate closed
    };

    const double share = midBandShareAtNyquist();
    for (const auto& c : cases)
    {
        auto p = neutral();
        p.ott = c.ott;
        p.ottUp = c.ottUp;
        p.ottMid = c.ottMid;
        Dynamics d (frameFor (p), useMultiband);

        const float amplitude = (float) (std::pow (10.0, c.bandLevelDb / 20.0) / share / c.compGain);
        for (int i = 0; i < 72000; ++i)
        {
            const float x = nyquist (i, amplitude);
            const auto out = d.step ({}, { x, x }, c.compGain);
            ASSERT_EQ (out.left, 0.0f); // the gains scale the bands of io, not of the detector
        }

        EXPECT_NEAR (d.multiband.bandLevelDb (1), c.bandLevelDb, 0.001f) << c.bandLevelDb << " dB";
        EXPECT_NEAR (d.multiband.bandGainDb (1), c.gainDb, 0.01f) << c.bandLevelDb << " dB, ott " << c.ott;
    }
}

// A real mid-band tone: the one-pole crossovers and the power envelope put the mid band's level
// about 2 dB under the tone's peak, and the gain follows the law at the envelope's peaks
// (gains fall at once and rise slowly).
TEST (Multiband, AMidBandToneIsJudgedByItsBandLevel)
{
    auto p = neutral();
    p.ott = 100.0f;
    p.ottUp = 50.0f;

    for (float toneDb : { -11.0f, -31.0f })
    {
        Dynamics d (frameFor (p), useMultiband);
        const auto tone = sine (96000, 700.0, rate, dbToGain (toneDb));
        float peakLevel = -200.0f;
        for (size_t i = 0; i < tone.size(); ++i)
        {
            d.step ({}, { tone[i], tone[i] });
            if (i + 480 >= tone.size())
                peakLevel = std::max (peakLevel, d.multiband.bandLevelDb (1));
        }

        EXPECT_LT (peakLevel, toneDb) << toneDb;
        EXPECT_GT (peakLevel, toneDb - 3.0f) << toneDb;
        const float expected = peakLevel > -21.0f ? -0.8f * (peakLevel + 21.0f) : 0.75f * (-21.0f - peakLevel) * 0.5f;
        EXPECT_NEAR (d.multiband.bandGainDb (1), expected, 0.02f) << toneDb;
    }
}

// DC lives in the low band only: the output is the input times the low band's gain, which sits
// 0.8 dB per dB above the low threshold (-18 dB).
TEST (Multiband, LowBandGainScalesTheLowBandOfTheOutput)
{
    auto p = neutral();
    p.ott = 100.0f;
    Dynamics d (frameFor (p), useMultiband);

    kelu::Stereo out;
    for (int i = 0; i < 96000; ++i)
        out = d.step ({ 0.5f, -0.25f }, { 0.5f, 0.5f });

    const float levelDb = gainToDb (0.5f);
    EXPECT_NEAR (d.multiband.bandLevelDb (0), levelDb, 0.001f);
    EXPECT_NEAR (d.multiband.bandGainDb (0), -0.8f * (levelDb + 18.0f), 0.01f);
    EXPECT_EQ (d.multiband.bandGainDb (1), 0.0f);
    EXPECT_EQ (d.multiband.bandGainDb (2), 0.0f);
    EXPECT_NEAR (out.left, 0.5f * dbToGain (d.multiband.bandGainDb (0)), 1.0e-5f);
    EXPECT_NEAR (out.right, -0.25f * dbToGain (d.multiband.bandGainDb (0)), 1.0e-5f);
}

// A band depth of 0 holds that band at exactly 0 dB while the other bands work.
TEST (Multiband, ABandWithDepthZeroStaysAtZeroDb)
{
    const auto left = noise (48000, 0.5f, 3), right = noise (48000, 0.5f, 4);
    for (int band = 0; band < 3; ++band)
    {
        auto p = neutral();
        p.ott = 100.0f;
        (band == 0 ? p.ottLow : band == 1 ? p.ottMid
                                          : p.ottHigh) = 0.0f;
        Dynamics d (frameFor (p), useMultiband);

        for (size_t i = 0; i < left.size(); ++i)
        {
            d.step ({ left[i], right[i] }, { left[i], right[i] });
            ASSERT_EQ (d.multiband.bandGainDb (band), 0.0f) << "band " << band << ", sample " << i;
        }
        for (int other = 0; other < 3; ++other)
        {
            if (other != band)
            {
                EXPECT_GT (std::abs (d.multiband.bandGainDb (other)), 0.5f) << "band " << other;
            }
        }
    }
}

// Without the upward share a quiet signal is never lifted: every gain stays at 0 dB and the
// signal passes bit for bit. With it, the same signal is lifted.
TEST (Multiband, WithoutUpwardAQuietSignalIsNeverLifted)
{
    const auto left = noise (48000, 0.01f, 3), right = noise (48000, 0.01f, 4);
    for (float up : { 0.0f, 100.0f })
    {
        auto p = neutral();
        p.ott = 100.0f;
        p.ottUp = up;
        Dynamics d (frameFor (p), useMultiband);

        float highest = 0.0f;
        bool unchanged = true;
        for (size_t i = 0; i < left.size(); ++i)
        {
            const auto out = d.step ({ left[i], right[i] }, { left[i], right[i] });
            unchanged = unchanged && out.left == left[i] && out.right == right[i];
            for (int k = 0; k < 3; ++k)
                highest = std::max (highest, d.multiband.bandGainDb (k));
        }

        if (up == 0.0f)
        {
            EXPECT_EQ (highest, 0.0f);
            EXPECT_TRUE (unchanged);
            EXPECT_EQ (d.meters.maxReductionDb, 0.0f);
        }
        else
        {
            EXPECT_GT (highest, 10.0f);
            EXPECT_EQ (d.meters.maxReductionDb, 0.0f); // boosts are not reductions
        }
    }
}

// MB Time scales every time constant: at 20 % the mid band reacts and recovers five times as fast.
TEST (Multiband, TimeScalesAttackAndRelease)
{
    const float amplitudeAtThreshold = (float) (dbToGain (-21.0f) / midBandShareAtNyquist());
    const float amplitudeLoud = amplitudeAtThreshold * dbToGain (10.0f);

    auto measure = [&] (float ottTime) {
        auto p = neutral();
        p.ott = 100.0f;
        p.ottTime = ottTime;
        Dynamics d (frameFor (p), useMultiband);
        int i = 0;
        auto run = [&] (float amplitude) { const float x = nyquist (i++, amplitude); d.step ({}, { x, x }); };

        for (int k = 0; k < 48000; ++k)
            run (amplitudeAtThreshold);
        int attack = 0;
        for (; d.multiband.bandGainDb (1) > -4.0f && attack < 100000; ++attack)
            run (amplitudeLoud);
        for (int k = 0; k < 48000; ++k)
            run (amplitudeLoud);
        int release = 0;
        for (; d.multiband.bandGainDb (1) < -1.0f && release < 1000000; ++release)
            run (amplitudeAtThreshold);
        return std::pair<int, int> { attack, release };
    };

    const auto nominal = measure (100.0f), fast = measure (20.0f);
    EXPECT_NEAR (fast.first, nominal.first / 5.0, 1.0);
    EXPECT_NEAR ((double) nominal.second / fast.second, 5.0, 0.02);
    EXPECT_GT (nominal.second, 10000); // 65 ms envelope release, then 65 ms gain release
}

} // namespace
