// The resonance suppressor on its own: where its bands sit, what it cuts and how fast.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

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
using kelutest::useResonance;

namespace
{

struct BandCase
{
    double sampleRate;
    float focus;
    std::array<float, 5> hz;
};

// Bands at 0.62, 0.79, 1, 1.27 and 1.61 times the focus, never above 0.43 times the rate.
TEST (ResonanceSuppressor, BandsSitAroundTheFocusBelowTheLimit)
{
    const BandCase cases[] = {
        { 48000.0, 600.0f, { 372.0f, 474.0f, 600.0f, 762.0f, 966.0f } },
        { 48000.0, 10000.0f, { 6200.0f, 7900.0f, 10000.0f, 12700.0f, 16100.0f } },
        { 32000.0, 10000.0f, { 6200.0f, 7900.0f, 10000.0f, 12700.0f, 13760.0f } },
    };

    for (const auto& c : cases)
    {
        auto p = neutral();
        p.resFocus = c.focus;
        Dynamics d (frameFor (p), useResonance, c.sampleRate);
        d.step ({}, {});
        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR (d.resonance.bandHz (k), c.hz[(size_t) k], 0.01f) << c.sampleRate << " Hz, focus " << c.focus << ", band " << k;
    }
}

struct ToneCase
{
    float toneDb, sensitivity, maxCut;
    float centreMin, centreMax; // settled cut of the centre band
    bool neighboursCut;         // bands 1 and 3 cut a little, less than the centre
};

// A sine at the focus dominates the centre band, whose cut settles near the full range; bands
// that see less of it cut less or nothing. The level gate halves the action at about -66 dB
// and stops it below -72 dB. The output at the focus drops by the cut.
TEST (ResonanceSuppressor, ASineAtTheFocusIsCutInItsBand)
{
    const ToneCase cases[] = {
        { -20.0f, 50.0f, 12.0f, 11.95f, 12.0f, false },
        { -20.0f, 100.0f, 12.0f, 11.95f, 12.0f, true },
        { -40.0f, 0.0f, 9.0f, 8.95f, 9.0f, false },
        { -66.0f, 50.0f, 12.0f, 0.4f * 12.0f, 0.5f * 12.0f, false },
        { -80.0f, 50.0f, 12.0f, 0.0f, 0.0f, false },
        { -20.0f, 100.0f, 0.0f, 0.0f, 0.0f, false },
    };

    for (const auto& c : cases)
    {
        auto p = neutral();
        p.resonance = 100.0f;
        p.resFocus = 1000.0f;
        p.resSensitivity = c.sensitivity;
        p.resMaxCut = c.maxCut;
        Dynamics d (frameFor (p), useResonance);

        const float amplitude = dbToGain (c.toneDb);
        const auto tone = sine (96000, 1000.0, rate, amplitude);
        float outPeak = 0.0f;
        for (size_t i = 0; i < tone.size(); ++i)
        {
            const auto out = d.step ({ tone[i], tone[i] }, {});
            if (i + 4800 >= tone.size())
                outPeak = std::max (outPeak, std::abs (out.left));
        }

        const std::string what = std::to_string (c.toneDb) + " dB, sensitivity " + std::to_string (c.sensitivity)
                                 + ", range " + std::to_string (c.maxCut);
        const float centre = d.resonance.cutDb (2);
        EXPECT_GE (centre, c.centreMin) << what;
        EXPECT_LE (centre, c.centreMax) << what;
        EXPECT_EQ (d.resonance.cutDb (0), 0.0f) << what;
        EXPECT_EQ (d.resonance.cutDb (4), 0.0f) << what;
        for (int k : { 1, 3 })
        {
            if (c.neighboursCut)
            {
                EXPECT_GT (d.resonance.cutDb (k), 0.1f) << what << ", band " << k;
                EXPECT_LT (d.resonance.cutDb (k), centre / 4.0f) << what << ", band " << k;
            }
            else
            {
                EXPECT_EQ (d.resonance.cutDb (k), 0.0f) << what << ", band " << k;
            }
        }
        EXPECT_NEAR (d.meters.maxResCutDb, centre, 0.01f) << what;
        EXPECT_NEAR (gainToDb (outPeak / amplitude), -centre, 0.15f) << what;
    }
}

// Once the detectors have settled, a cut moves toward its target with the attack time constant
// and back with the release time constant, both taken from the controls at the next update.
TEST (ResonanceSuppressor, CutsMoveAtTheAttackAndReleaseTimes)
{
    for (float attackMs : { 5.0f, 20.0f })
    {
        const float releaseMs = 10.0f * attackMs;
        auto p = neutral();
        p.resonance = 100.0f;
        p.resFocus = 1000.0f;
        p.resSensitivity = 100.0f;
        p.resMaxCut = 0.0f;
        p.resAttack = attackMs;
        p.resRelease = releaseMs;
        const auto idle = frameFor (p);
        p.resMaxCut = 12.0f;
        const auto cutting = frameFor (p);

        Dynamics d (idle, useResonance);
        int i = 0;
        auto run = [&] (int samples) {
            for (int k = 0; k < samples; ++k, ++i)
            {
                const float x = 0.25f * (float) std::sin (kelu::twoPi * 1000.0 * i / rate);
                d.step ({ x, x }, {});
            }
        };

        run (24000);
        ASSERT_EQ (d.resonance.cutDb (2), 0.0f);
        d.setFrame (cutting);
        run ((int) (attackMs * 0.001f * rate));
        const float afterAttack = d.resonance.cutDb (2);
        run (48000);
        const float settled = d.resonance.cutDb (2);
        ASSERT_GT (settled, 11.9f);
        EXPECT_NEAR (afterAttack / settled, 1.0f - std::exp (-1.0f), 0.005f) << attackMs << " ms";

        d.setFrame (idle);
        run ((int) (releaseMs * 0.001f * rate));
        EXPECT_NEAR (d.resonance.cutDb (2) / settled, std::exp (-1.0f), 0.005f) << releaseMs << " ms";
    }
}

// No band of broadband noise comes near the whole signal's envelope at low sensitivity, so
// nothing is cut and the signal passes bit for bit.
TEST (ResonanceSuppressor, BroadbandNoiseAtLowSensitivityIsNotCut)
{
    const auto left = noise (96000, 0.5f, 7), right = noise (96000, 0.5f, 8);
    for (float focus : { 600.0f, 3500.0f, 10000.0f })
        for (float sensitivity : { 0.0f, 50.0f })
        {
            auto p = neutral();
            p.resonance = 100.0f;
            p.resFocus = focus;
            p.resSensitivity = sensitivity;
            p.resMaxCut = 12.0f;
            Dynamics d (frameFor (p), useResonance);

            bool unchanged = true;
            for (size_t i = 0; i < left.size(); ++i)
            {
                const auto out = d.step ({ left[i], right[i] }, {});
                unchanged = unchanged && out.left == left[i] && out.right == right[i];
            }
            EXPECT_TRUE (unchanged) << focus << " Hz, sensitivity " << sensitivity;
            EXPECT_EQ (d.meters.maxResCutDb, 0.0f) << focus << " Hz, sensitivity " << sensitivity;
        }
}

} // namespace
