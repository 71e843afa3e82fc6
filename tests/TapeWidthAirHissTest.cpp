// The finishing stages before the output: tape motion, stereo width, the air shelf and the hiss.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "KeluDSP.h"
#include "support/EngineRun.h"
#include "support/FinishingFixture.h"
#include "support/Signals.h"

using kelutest::db;
using kelutest::frameFor;
using kelutest::makeBuffer;
using kelutest::neutral;
using kelutest::process;
using kelutest::stereoNoise;

namespace
{

constexpr double pi = 3.14159265358979323846;

// ---------------------------------------------------------------------------------------------
// Tape

struct PureDelayCase
{
    const char* what;
    std::function<void (kelu::Parameters&)> change;
};

// Without motion depth the tape is a delay of exactly e samples, so the chain stays a pure delay.
TEST (Tape, IsAPureDelayWithoutMotionDepth)
{
    const std::vector<PureDelayCase> cases {
        { "motion off", [] (auto& p) { p.motion = false; p.motionAmount = 100.0f; } },
        { "motion amount 0", [] (auto& p) { p.motion = true; p.motionAmount = 0.0f; } },
        { "bypass on", [] (auto& p) { p.motion = true; p.motionAmount = 100.0f; p.bypass = true; } },
        { "mix 0", [] (auto& p) { p.motion = true; p.motionAmount = 100.0f; p.mix = 0.0f; } },
    };
    for (const auto& c : cases)
    {
        auto p = neutral();
        c.change (p);
        kelu::Engine engine;
        engine.prepare (48000.0, 512, p);
        const auto in = stereoNoise (6000, 0.5f);
        const auto out = process (engine, p, in);
        EXPECT_EQ (kelutest::maxDelayedDifference (in, out, engine.getLatency(), 0), 0.0f) << c.what;
    }
}

// Without wet signal the tape passes the dry signal delayed by its base delay, and its read
// interpolates with a cubic that reproduces a straight line exactly.
TEST (Tape, LineDelaysTheDryMixAndReadsBetweenSamples)
{
    kelu::TapeLine tape;
    tape.prepare (48000.0);
    tape.reset();
    ASSERT_EQ (tape.baseDelay(), 72);

    constexpr int n = 2000;
    std::vector<kelu::Stereo> signal ((size_t) n, kelu::Stereo { 0.3f, -0.3f }), dry ((size_t) n);
    for (int i = 0; i < n; ++i)
        dry[(size_t) i] = { 0.001f * (float) i, 0.001f * (float) i };
    auto f = frameFor (neutral());
    f.motionAmount = 100.0f; // no motion all the same: it scales with the wet amount
    const std::vector<kelu::Frame> frames ((size_t) n, f);
    const std::vector<float> wets ((size_t) n, 0.0f);
    kelu::BlockMeters meters;
    for (int start = 0; start < n; start += 300) // chunks that cut the motion's spans
        tape.processBlock ({ frames.data() + start, signal.data() + start, nullptr, dry.data() + start, nullptr,
                             wets.data() + start, 0, meters },
                           std::min (300, n - start));

    for (int i = 0; i < n; ++i)
    {
        const float expected = i >= 72 ? dry[(size_t) (i - 72)].left : 0.0f;
        ASSERT_EQ (signal[(size_t) i].left, expected) << i;
        ASSERT_EQ (signal[(size_t) i].right, expected) << i;
    }

    // A delay of 1 reads the newest sample written.
    const float newest = tape.read (0, 1.0f);
    EXPECT_EQ (newest, dry.back().left);
    EXPECT_NEAR (tape.read (0, 11.5f), newest - 0.0105f, 1e-5f);
    EXPECT_NEAR (tape.read (1, 4.25f), newest - 0.00325f, 1e-5f);
    EXPECT_NEAR (tape.read (0, 6.0f), newest - 0.005f, 1e-5f);
}

// Wow and flutter bend the read position by depth x (0.22 ms sin(wow) + 9 us sin(flutter)).
TEST (Tape, MotionBendsTheDelayByWowAndFlutter)
{
    auto p = neutral();
    p.motion = true;
    p.motionAmount = 100.0f;
    p.character = 2; // Haze: motion depth 1.4
    kelu::Engine engine;
    engine.prepare (48000.0, 512, p);

    const double rate = 48000.0, hz = 100.0;
    const int n = 24000;
    const auto tone = kelutest::sine (n, hz, rate, 0.5f);
    const auto out = process (engine, p, makeBuffer ({ tone, tone }));

    const double depth = 1.4 * rate;
    float worst = 0.0f;
    for (int i = engine.getLatency() + 16; i < n; ++i)
    {
        const double mod = depth * (0.00022 * std::sin (2.0 * pi * 0.37 * i / rate) + 0.000009 * std::sin (2.0 * pi * 5.7 * i / rate));
        const double delay = engine.getLatency() + mod;
        const float expected = 0.5f * (float) std::sin (2.0 * pi * hz * (i - delay) / rate);
        worst = std::max ({ worst, std::abs (out.getSample (0, i) - expected), std::abs (out.getSample (1, i) - expected) });
    }
    EXPECT_LT (worst, 1.0e-5f);
}

// The tape's delay modulation against the sines of phases run sample by sample, over blocks of
// uneven sizes and many turns of both oscillators, with the depth changing on the way.
TEST (Tape, ModulationFollowsTheSinesOfItsPhases)
{
    const double rate = 44100.0;
    kelu::TapeMotion motion;
    motion.prepare (rate);

    const auto wowStep = 2.0 * pi * 0.37 / rate, flutterStep = 2.0 * pi * 5.7 / rate;
    double wow = 0.0, flutter = 0.0;
    std::vector<kelu::Frame> frames (700);
    std::vector<float> wets (700), out (700);
    float worst = 0.0f;
    int done = 0;
    for (int block = 0; done < 20 * (int) rate; ++block)
    {
        const int n = 1 + (block * 263) % 700;
        for (int i = 0; i < n; ++i)
        {
            frames[(size_t) i] = {};
            frames[(size_t) i].motionAmount = 100.0f;
            frames[(size_t) i].warmthAmount = 1.0f;
            frames[(size_t) i].motionDepth = 1.4f;
            wets[(size_t) i] = done + i < 5 * (int) rate ? 1.0f : 0.5f;
        }
        motion.modulation (frames.data(), wets.data(), out.data(), n);
        for (int i = 0; i < n; ++i)
        {
            const double depth = 1.4 * wets[(size_t) i] * rate;
            const double expected = depth * (0.00022 * std::sin (wow) + 0.000009 * std::sin (flutter));
            worst = std::max (worst, (float) std::abs (out[(size_t) i] - expected));
            wow += wowStep;
            if (wow >= 2.0 * pi)
                wow -= 2.0 * pi;
            flutter += flutterStep;
            if (flutter >= 2.0 * pi)
                flutter -= 2.0 * pi;
        }
        done += n;
    }
    // Within float rounding of the largest extra delay (about 14 samples).
    EXPECT_LE (worst, 2.0e-6f);
}

// ---------------------------------------------------------------------------------------------
// Width and air

TEST (Width, ZeroAtFullWarmthMakesTheOutputMono)
{
    auto p = neutral();
    p.width = 0.0f;
    kelu::Engine engine;
    engine.prepare (48000.0, 512, p);
    const auto out = process (engine, p, stereoNoise (4000, 0.5f));

    float worst = 0.0f, loudest = 0.0f;
    for (int i = 0; i < out.getNumSamples(); ++i)
    {
        worst = std::max (worst, std::abs (out.getSample (0, i) - out.getSample (1, i)));
        loudest = std::max (loudest, std::abs (out.getSample (0, i)));
    }
    EXPECT_LT (worst, 1.0e-6f);
    EXPECT_GT (loudest, 0.1f);
}

struct WidthCase
{
    float width, warmth, expectedSideGain;
};

// The side signal is scaled by 1 + (width / 100 - 1) x warmth; the mid signal is kept.
TEST (Width, ScalesTheSideSignalWithWarmth)
{
    for (const auto c : { WidthCase { 150.0f, 100.0f, 1.5f }, WidthCase { 0.0f, 100.0f, 0.0f },
                          WidthCase { 150.0f, 0.0f, 1.0f }, WidthCase { 50.0f, 50.0f, 0.625f } })
    {
        auto p = neutral();
        p.width = c.width;
        p.warmth = c.warmth;
        const auto f = frameFor (p);
        kelu::StereoWidth width;
        kelu::BlockMeters meters;
        kelu::Stereo io { 0.7f, -0.1f }; // mid 0.3, side 0.4
        width.processBlock ({ &f, &io, nullptr, nullptr, nullptr, nullptr, 0, meters }, 1);
        EXPECT_NEAR ((io.left + io.right) * 0.5f, 0.3f, 1e-6f) << c.width << " " << c.warmth;
        EXPECT_NEAR ((io.left - io.right) * 0.5f, 0.4f * c.expectedSideGain, 1e-6f) << c.width << " " << c.warmth;
    }
}

struct AirCase
{
    float air, warmth, expectedDb;
};

// The air shelf lifts the top by 0.09 x air x warmth dB on both channels; at 0 it is the identity.
TEST (Air, ShelfLiftsTheTopWithAirAndWarmth)
{
    for (const auto c : { AirCase { 100.0f, 100.0f, 9.0f }, AirCase { 100.0f, 50.0f, 6.75f },
                          AirCase { 0.0f, 100.0f, 0.0f } })
    {
        auto p = neutral();
        p.air = c.air;
        p.warmth = c.warmth;
        const auto f = frameFor (p);

        kelu::AirShelf air;
        air.prepare (48000.0);
        air.reset();
        air.update (f);
        EXPECT_TRUE (air.coefficients (0) == air.coefficients (1));
        if (c.expectedDb == 0.0f)
        {
            EXPECT_TRUE (air.coefficients (0) == kelu::Coefficients::identity());
        }

        // A tone at the Nyquist frequency, where the shelf has its full gain, in one block whose
        // coefficients follow the frame every 16 samples.
        constexpr int n = 2000;
        std::vector<kelu::Stereo> io ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            const float x = (i & 1) ? -0.1f : 0.1f;
            io[(size_t) i] = { x, -x };
        }
        const std::vector<kelu::Frame> frames ((size_t) n, f);
        kelu::BlockMeters meters;
        air.processBlock ({ frames.data(), io.data(), nullptr, nullptr, nullptr, nullptr, 0, meters }, n);
        EXPECT_NEAR (db (std::abs (io.back().left) / 0.1f), c.expectedDb, 0.05f) << c.air << " " << c.warmth;
        EXPECT_NEAR (db (std::abs (io.back().right) / 0.1f), c.expectedDb, 0.05f) << c.air << " " << c.warmth;
    }
}

// ---------------------------------------------------------------------------------------------
// Hiss

struct HissCase
{
    const char* what;
    float inputAmplitude;
    float minRms, maxRms; // of the hiss alone
};

// Heard alone through delta (every other module neutral), the hiss is silent while the dry
// signal is below the gate and about 3.5e-4 x the high-passed noise above it.
TEST (Hiss, IsGatedByTheDrySignalAndScaledByNoise)
{
    for (const auto& c : { HissCase { "silence", 0.0f, 0.0f, 0.0f },
                           HissCase { "-80 dBFS", 1.0e-4f, 0.0f, 0.0f },
                           HissCase { "-40 dBFS", 0.01f, 1.5e-4f, 2.3e-4f } })
    {
        auto p = neutral();
        p.noise = 100.0f;
        p.delta = true;
        kelu::Engine engine;
        engine.prepare (48000.0, 512, p);
        const auto tone = kelutest::sine (24000, 440.0, 48000.0, c.inputAmplitude);
        const auto out = process (engine, p, makeBuffer ({ tone, tone }));

        double sum = 0.0;
        float peak = 0.0f;
        const int from = 4000;
        for (int i = from; i < out.getNumSamples(); ++i)
        {
            ASSERT_EQ (out.getSample (0, i), out.getSample (1, i)) << c.what << " " << i; // one value for both
            sum += (double) out.getSample (0, i) * out.getSample (0, i);
            peak = std::max (peak, std::abs (out.getSample (0, i)));
        }
        const double rms = std::sqrt (sum / (out.getNumSamples() - from));
        EXPECT_GE (rms, c.minRms) << c.what;
        EXPECT_LE (rms, c.maxRms) << c.what;
        EXPECT_LE (peak, 3.5e-4f * 1.5f) << c.what; // the high-passed noise may exceed 1 a little
    }
}

} // namespace
