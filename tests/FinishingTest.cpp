// The finishing stages and the modulation: air, width, hiss, tape motion, the LFO and the
// envelope follower, gain match, delta, the safety ceiling, bypass, and the whole chain's
// robustness at every supported rate and block size.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "KeluDSP.h"
#include "support/Signals.h"

using kelutest::makeBuffer;
using kelutest::noise;

namespace
{

constexpr double pi = 3.14159265358979323846;

// Every module neutral, but at full warmth and mix, so the wet path runs and changes nothing.
kelu::Parameters neutral()
{
    kelu::Parameters p;
    p.warmth = 100.0f;
    p.tone = 0.0f;
    p.mix = 100.0f;
    p.output = 0.0f;
    p.motion = false;
    p.drive = 0.0f;
    p.lowGain = p.midGain = p.highGain = 0.0f;
    p.compression = 0.0f;
    p.makeup = 0.0f;
    p.ott = 0.0f;
    p.resonance = 0.0f;
    p.air = 0.0f;
    p.width = 100.0f;
    p.noise = 0.0f;
    p.safety = false;
    p.gainMatch = false;
    p.delta = false;
    p.driveFocus = 0.0f;
    p.lfoDepth = 0.0f;
    p.envDepth = 0.0f;
    return p;
}

// A frame as the engine would smooth it for a snapshot.
kelu::Frame frameFor (const kelu::Parameters& p)
{
    kelu::Engine engine;
    engine.prepare (48000.0, 16, p);
    return engine.targetFrame();
}

juce::AudioBuffer<float> stereoNoise (int n, float amplitude)
{
    return makeBuffer ({ noise (n, amplitude, 7), noise (n, amplitude, 8) });
}

juce::AudioBuffer<float> process (kelu::Engine& engine, const kelu::Parameters& p,
                                  const juce::AudioBuffer<float>& in, int blockSize = 512)
{
    return kelutest::processInBlocks (in, blockSize, [&] (auto& b) { engine.process (b, p); });
}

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

float db (float gain) { return 20.0f * std::log10 (gain); }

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
        const double mod = depth * (0.00022 * std::sin (2.0 * pi * 0.37 * i / rate)
                                    + 0.000009 * std::sin (2.0 * pi * 5.7 * i / rate));
        const double delay = engine.getLatency() + mod;
        const float expected = 0.5f * (float) std::sin (2.0 * pi * hz * (i - delay) / rate);
        worst = std::max ({ worst, std::abs (out.getSample (0, i) - expected), std::abs (out.getSample (1, i) - expected) });
    }
    EXPECT_LT (worst, 1.0e-5f);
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
        kelu::StereoWidth width ({});
        kelu::ChainTaps taps;
        kelu::BlockMeters meters;
        kelu::Stereo io { 0.7f, -0.1f }; // mid 0.3, side 0.4
        width.process (f, io, taps, meters);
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

        std::array<kelu::Biquad, kelu::section::count> sections {};
        kelu::XorShift random;
        kelu::AirShelf air ({ sections.data(), &random });
        air.prepare (48000.0);
        air.reset();
        air.update (f);
        EXPECT_TRUE (sections[kelu::section::airShelf].c == sections[kelu::section::airShelf + 1].c);
        if (c.expectedDb == 0.0f)
        {
            EXPECT_TRUE (sections[kelu::section::airShelf].c == kelu::Coefficients::identity());
        }

        // A tone at the Nyquist frequency, where the shelf has its full gain.
        kelu::ChainTaps taps;
        kelu::BlockMeters meters;
        kelu::Stereo io;
        for (int i = 0; i < 2000; ++i)
        {
            const float x = (i & 1) ? -0.1f : 0.1f;
            io = { x, -x };
            air.process (f, io, taps, meters);
        }
        EXPECT_NEAR (db (std::abs (io.left) / 0.1f), c.expectedDb, 0.05f) << c.air << " " << c.warmth;
        EXPECT_NEAR (db (std::abs (io.right) / 0.1f), c.expectedDb, 0.05f) << c.air << " " << c.warmth;
    }
}

// ---------------------------------------------------------------------------------------------
// Hiss and the generator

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

TEST (Random, FirstValueAfterSeedingIsOneStepFromTheSeed)
{
    // 2463534242 after one xorshift step is 723471715, whose low 24 bits are 2051427.
    const float first = 2051427.0f / 8388608.0f - 1.0f;
    kelu::Engine engine;
    EXPECT_EQ (engine.random(), first);
    EXPECT_NE (engine.random(), first);

    // reset re-seeds, after processing has drawn from the generator.
    auto p = neutral();
    p.noise = 100.0f;
    engine.prepare (48000.0, 512, p);
    auto block = stereoNoise (700, 0.3f);
    engine.process (block, p);
    engine.reset();
    EXPECT_EQ (engine.random(), first);
}

kelu::Parameters everythingMoving()
{
    kelu::Parameters p;
    p.warmth = 100.0f;
    p.drive = 70.0f;
    p.compression = 60.0f;
    p.ott = 50.0f;
    p.resonance = 60.0f;
    p.air = 80.0f;
    p.motionAmount = 100.0f;
    p.noise = 100.0f;
    p.width = 140.0f;
    p.lfoShape = 6; // random: draws from the generator the hiss also uses
    p.lfoRate = 0;
    p.lfoDepth = 80.0f;
    p.lfoTarget = 6;
    p.envDepth = -60.0f;
    p.envTarget = 9;
    p.gainMatch = true;
    p.bpm = 174.0;
    return p;
}

// Two engines fed the same blocks agree to the bit; reset repeats the same output.
TEST (Engine, SameBlocksGiveBitIdenticalOutput)
{
    const auto p = everythingMoving();
    kelu::Engine a, b;
    a.prepare (48000.0, 512, p);
    b.prepare (48000.0, 512, p);
    const auto in = stereoNoise (9000, 0.4f);

    const auto first = process (a, p, in, 300);
    EXPECT_TRUE (kelutest::identical (first, process (b, p, in, 300)));

    a.reset();
    EXPECT_TRUE (kelutest::identical (first, process (a, p, in, 300)));
}

// ---------------------------------------------------------------------------------------------
// LFO and envelope, at the stage

struct ModulationRig
{
    explicit ModulationRig (const kelu::Parameters& p) : frame (frameFor (p))
    {
        modulation.prepare (48000.0);
        modulation.reset();
        modulation.beginBlock (p);
    }

    // n samples at a constant input peak; returns the last volume gain and keeps the last frame.
    float run (int n, float peak = 0.0f)
    {
        float gain = 1.0f;
        for (int i = 0; i < n; ++i)
        {
            last = frame;
            gain = modulation.process (peak, last);
        }
        return gain;
    }

    kelu::XorShift generator;
    kelu::Modulation modulation { generator };
    kelu::Frame frame, last {};
};

struct RateCase
{
    double bpm;
    int rate;
    double expectedBpm, hz;
};

// One cycle spans beatsPerCycle quarter notes at the tempo, which falls back to 120 and is
// clamped to 20..999.
TEST (Lfo, RunsAtTheTempoAndNoteValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<RateCase> cases {
        { 120.0, 3, 120.0, 2.0 },        // "1/4": 2 Hz
        { 120.0, 7, 120.0, 0.125 },      // "4 Bars": 8 s
        { 0.0, 3, 120.0, 2.0 },          // no tempo from the host
        { nan, 5, 120.0, 0.5 },
        { 5000.0, 3, 999.0, 999.0 / 60.0 },
        { 10.0, 0, 20.0, 20.0 / 60.0 / 0.125 },
    };
    for (const auto& c : cases)
    {
        kelu::Parameters p;
        p.bpm = c.bpm;
        p.lfoRate = c.rate;
        ModulationRig rig (p);
        EXPECT_EQ (rig.modulation.tempo(), c.expectedBpm);

        const int n = 48000 * 9 + 1234;
        int wraps = 0;
        float previous = 0.0f;
        for (int i = 0; i < n; ++i)
        {
            rig.run (1);
            wraps += rig.modulation.phase() < previous ? 1 : 0;
            previous = rig.modulation.phase();
        }
        const double cycles = n * c.hz / 48000.0;
        EXPECT_EQ (wraps, (int) std::floor (cycles)) << c.bpm << " " << c.rate;
        EXPECT_NEAR (rig.modulation.phase(), cycles - std::floor (cycles), 1e-5) << c.bpm << " " << c.rate;
    }
}

struct LockCase
{
    const char* what;
    bool playing;
    double position;
    int rate;
    double expected; // negative: the phase runs on
};

TEST (Lfo, LocksToTheHostPositionWhileTheTransportRuns)
{
    for (const auto& c : { LockCase { "1 Bar at 6.5", true, 6.5, 5, 0.625 },
                           LockCase { "1/4 at 6.5", true, 6.5, 3, 0.5 },
                           LockCase { "4 Bars at 70", true, 70.0, 7, 0.375 },
                           LockCase { "stopped", false, 6.5, 5, -1.0 },
                           LockCase { "no position", true, -1.0, 5, -1.0 } })
    {
        kelu::Parameters p;
        p.lfoRate = c.rate;
        ModulationRig rig (p);
        rig.run (1000);
        const float runningOn = rig.modulation.phase();
        ASSERT_GT (runningOn, 0.0f);

        p.playing = c.playing;
        p.ppqPosition = c.position;
        rig.modulation.beginBlock (p);
        EXPECT_NEAR (rig.modulation.phase(), c.expected < 0.0 ? runningOn : (float) c.expected, 1e-6f) << c.what;
    }
}

// The random shape holds one generator value per cycle, drawn when the phase wraps.
TEST (Lfo, RandomShapeDrawsOnceAtEachWrap)
{
    kelu::Parameters p;
    p.lfoShape = 6;
    p.lfoRate = 0; // "1/32" at 120 BPM: 3000 samples per cycle
    ModulationRig rig (p);

    kelu::XorShift expected;
    rig.run (2900);
    EXPECT_EQ (rig.modulation.lfoValue(), 0.0f);
    EXPECT_EQ (rig.generator.state, expected.state);

    for (int cycle = 0; cycle < 3; ++cycle)
    {
        const float held = expected.nextUnipolar();
        rig.run (3000);
        EXPECT_NEAR (rig.modulation.lfoValue(), held, 1e-5f) << cycle;
        EXPECT_EQ (rig.generator.state, expected.state) << cycle;
    }
}

struct EnvelopeCase
{
    float sensitivity, inputDb, expected;
};

// The envelope is 0 at the threshold (100 - sensitivity) x 0.48 - 54 dB and 1 at 24 dB above it.
TEST (Envelope, FollowsTheInputAboveTheSensitivityThreshold)
{
    for (const auto c : { EnvelopeCase { 50.0f, -40.0f, 0.0f }, EnvelopeCase { 50.0f, -30.0f, 0.0f },
                          EnvelopeCase { 50.0f, -18.0f, 0.5f }, EnvelopeCase { 50.0f, -6.0f, 1.0f },
                          EnvelopeCase { 50.0f, 0.0f, 1.0f }, EnvelopeCase { 0.0f, -6.0f, 0.0f },
                          EnvelopeCase { 100.0f, -42.0f, 0.5f } })
    {
        kelu::Parameters p;
        p.envSensitivity = c.sensitivity;
        ModulationRig rig (p);
        rig.run (24000, std::pow (10.0f, c.inputDb / 20.0f));
        EXPECT_NEAR (rig.modulation.envelopeValue(), c.expected, 1e-4f) << c.sensitivity << " " << c.inputDb;
    }
}

struct CancelCase
{
    const char* what;
    float lfoDepth, envDepth, expectedCompression;
};

// Both sources on one target add, and the sum is clamped once: opposite depths with equal
// source values cancel. Square LFO in its high half and a loud input: both sources are 1.
TEST (Modulation, SourcesOnOneTargetAddBeforeTheClamp)
{
    for (const auto& c : { CancelCase { "LFO alone", 100.0f, 0.0f, 100.0f },
                           CancelCase { "envelope alone", 0.0f, -100.0f, 0.0f },
                           CancelCase { "opposite depths", 100.0f, -100.0f, 50.0f },
                           CancelCase { "half depths", 30.0f, -10.0f, 70.0f } })
    {
        kelu::Parameters p;
        p.compression = 50.0f;
        p.lfoShape = 4;
        p.lfoRate = 0; // high for the first 1500 samples
        p.lfoTarget = p.envTarget = 3;
        p.lfoDepth = c.lfoDepth;
        p.envDepth = c.envDepth;
        ModulationRig rig (p);
        EXPECT_EQ (rig.run (1400, 1.0f), 1.0f) << c.what; // no volume change
        EXPECT_NEAR (rig.last.compression, c.expectedCompression, 1e-3f) << c.what;
        EXPECT_EQ (rig.last.drive, rig.frame.drive) << c.what;
    }

    // Bypass leaves the frame and the volume alone.
    kelu::Parameters p;
    p.bypass = true;
    p.lfoShape = 4;
    p.lfoTarget = 3;
    p.lfoDepth = 100.0f;
    p.envTarget = 9;
    p.envDepth = 100.0f;
    ModulationRig rig (p);
    EXPECT_EQ (rig.run (1400, 1.0f), 1.0f);
    EXPECT_EQ (rig.last.compression, rig.frame.compression);
}

// The square LFO on the volume alternates full level and -30 dB each half cycle, with 1.5 ms
// transitions. At warmth 0 the chain is otherwise a pure delay.
TEST (Lfo, SquareOnVolumeAlternatesFullLevelAndMinus30Db)
{
    auto p = neutral();
    p.warmth = 0.0f;
    p.lfoShape = 4;
    p.lfoRate = 3; // 2 Hz: 12000 samples per half cycle
    p.lfoDepth = 100.0f;
    p.lfoTarget = 9;
    kelu::Engine engine;
    engine.prepare (48000.0, 512, p);

    const std::vector<float> dc (26000, 0.5f);
    const auto out = process (engine, p, makeBuffer ({ dc, dc }));
    auto levelDb = [&] (int i) { return db (out.getSample (0, i) / 0.5f); };

    for (int i = 2000; i < 11900; i += 50)
        ASSERT_NEAR (levelDb (i), -30.0f, 0.01f) << i;
    for (int i = 14000; i < 23900; i += 50)
        ASSERT_NEAR (levelDb (i), 0.0f, 0.01f) << i;
    EXPECT_NEAR (levelDb (12070), -30.0f / std::exp (1.0f), 0.3f); // 1.5 ms after the edge
}

TEST (Lfo, ShapeValuesStayWithin0And1)
{
    const float oddPhases[] = { 0.0f, 0.5f, 1.0f, -1.0e-9f, 0.99999994f, 1.0e9f, -7.25f,
                               std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() };
    for (int shape = -2; shape <= 8; ++shape)
    {
        for (int i = -3000; i <= 3000; ++i)
        {
            const float v = kelu::Engine::lfoShapeValue (shape, (float) i * 0.001f);
            ASSERT_TRUE (v >= 0.0f && v <= 1.0f) << shape << " " << i;
        }
        for (float phase : oddPhases)
        {
            const float v = kelu::Engine::lfoShapeValue (shape, phase);
            ASSERT_TRUE (v >= 0.0f && v <= 1.0f) << shape << " " << phase;
        }
    }

    struct Point { int shape; float phase, expected; };
    const uint32_t step1 = kelu::XorShift::step (kelu::XorShift::seed + 1u);
    for (const auto c : { Point { 0, 0.5f, 1.0f }, Point { 1, 0.25f, 0.5f }, Point { 2, 1.25f, 0.25f },
                          Point { 3, 0.25f, 0.75f }, Point { 4, 0.49f, 1.0f }, Point { 4, 0.5f, 0.0f },
                          Point { 5, 0.3125f, 0.25f }, Point { 5, 0.7f, 0.0f },
                          Point { 6, 0.3f, (float) (step1 & 0xffffffu) / 16777216.0f } })
        EXPECT_NEAR (kelu::Engine::lfoShapeValue (c.shape, c.phase), c.expected, 1e-6f) << c.shape << " " << c.phase;
}

// ---------------------------------------------------------------------------------------------
// Gain match, at the stage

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
            kelu::ChainTaps taps;
            taps.dry = { amplitude * nextNoise(), amplitude * nextNoise() };
            taps.wet = wet;
            lastDry = taps.dry;
            t = { k * lastDry.left, k * lastDry.right };
            match.process (frame, t, taps, meters);
            largestDb = std::max (largestDb, std::abs (match.gainMatchDb()));
        }
        return t;
    }

    float nextNoise()
    {
        seed = seed * 1664525u + 1013904223u;
        return (float) (seed >> 8) / 8388608.0f - 1.0f;
    }

    kelu::LoudnessMatch match { kelu::StageResources {} };
    kelu::Frame frame;
    kelu::BlockMeters meters;
    kelu::Stereo lastDry;
    uint32_t seed = 99u;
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

// ---------------------------------------------------------------------------------------------
// Delta, ceiling and bypass

TEST (Delta, IsSilentWithEveryModuleNeutral)
{
    for (float warmth : { 100.0f, 35.0f, 0.0f })
    {
        auto p = neutral();
        p.warmth = warmth;
        p.delta = true;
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

        const float limit = std::pow (10.0f, ceilingDb / 20.0f);
        EXPECT_LE (out.getMagnitude (0, out.getNumSamples()), limit * (1.0f + 1.0e-6f)) << ceilingDb;
        EXPECT_GT (out.getMagnitude (0, out.getNumSamples()), 0.9f * limit) << ceilingDb;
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
        p.ceiling = 0.0f;
        frame = frameFor (p);
        ceiling.prepare (48000.0);
        ceiling.reset();
    }

    kelu::Stereo push (float x, float wet = 1.0f)
    {
        kelu::ChainTaps taps;
        taps.wet = wet;
        kelu::Stereo io { x, -0.5f * x };
        ceiling.process (frame, io, taps, meters);
        return io;
    }

    kelu::SafetyCeiling ceiling { kelu::StageResources {} };
    kelu::Frame frame;
    kelu::BlockMeters meters;
};

// Instant attack to the peak, then recovery with a 45 ms time constant.
TEST_F (CeilingStage, CatchesAPeakAtOnceAndRecoversIn45Milliseconds)
{
    EXPECT_FLOAT_EQ (push (2.0f).left, 1.0f);
    EXPECT_NEAR (meters.maxReductionDb, 6.0206f, 1e-3f);

    for (int i = 1; i < 2160; ++i) // 45 ms in all, below the ceiling
        push (0.1f);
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
    for (const auto& c : { CeilingFadeCase { "safety off", 0.0f, 1.0f, 1.0f, 1.0f },
                           CeilingFadeCase { "mix 0", 1.0f, 0.0f, 1.0f, 1.0f },
                           CeilingFadeCase { "warmth 0", 1.0f, 1.0f, 0.0f, 1.0f },
                           CeilingFadeCase { "half faded", 1.0f, 0.05f, 1.0f, 0.75f },
                           CeilingFadeCase { "full", 1.0f, 0.1f, 1.0f, 0.5f } })
    {
        ceiling.reset();
        meters = {};
        frame.safety = c.safety;
        frame.warmthAmount = c.warmth;
        const auto io = push (2.0f, c.wet);
        EXPECT_EQ (io.left / 2.0f, c.expectedGain) << c.what;
        EXPECT_EQ (io.right / -1.0f, c.expectedGain) << c.what;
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
        juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), 2, start, std::min (512, out.getNumSamples() - start));
        engine.process (block, p);
        ASSERT_EQ (engine.gainMatchDb, 0.0f) << start;
    }
    EXPECT_EQ (kelutest::maxDelayedDifference (in, out, engine.getLatency(), 0), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Whole-chain robustness

struct FloatRange
{
    float kelu::Parameters::* member;
    float min, max;
};

struct IntRange
{
    int kelu::Parameters::* member;
    int min, max;
};

std::vector<FloatRange> floatRanges()
{
    std::vector<FloatRange> r { { &kelu::Parameters::warmth, 0.0f, 100.0f },
                                { &kelu::Parameters::tone, -100.0f, 100.0f },
                                { &kelu::Parameters::mix, 0.0f, 100.0f },
                                { &kelu::Parameters::output, -12.0f, 12.0f } };
    for (int i = 0; i < kelu::numDetailControls; ++i)
        r.push_back ({ kelu::detailMembers[i], kelu::detailControls[i].min, kelu::detailControls[i].max });

    const std::pair<const char*, float kelu::Parameters::*> extras[] = {
        { "driveFocus", &kelu::Parameters::driveFocus },   { "lfoDepth", &kelu::Parameters::lfoDepth },
        { "envAttack", &kelu::Parameters::envAttack },     { "envRelease", &kelu::Parameters::envRelease },
        { "envSensitivity", &kelu::Parameters::envSensitivity }, { "envDepth", &kelu::Parameters::envDepth },
    };
    for (const auto& [id, member] : extras)
        for (const auto& row : kelu::extraControls)
            if (std::string (row.id) == id)
                r.push_back ({ member, row.min, row.max });
    return r;
}

const IntRange intRanges[] = { { &kelu::Parameters::character, 0, 2 }, { &kelu::Parameters::lfoShape, 0, 6 },
                               { &kelu::Parameters::lfoRate, 0, 7 },   { &kelu::Parameters::lfoTarget, 0, 9 },
                               { &kelu::Parameters::envTarget, 0, 9 } };

bool kelu::Parameters::* const switches[] = { &kelu::Parameters::motion, &kelu::Parameters::safety,
                                              &kelu::Parameters::gainMatch, &kelu::Parameters::delta,
                                              &kelu::Parameters::playing };

// Every parameter at one end of its range; switches all on (bypass stays off) or all off.
kelu::Parameters extreme (bool top)
{
    kelu::Parameters p;
    for (const auto& r : floatRanges())
        p.*r.member = top ? r.max : r.min;
    for (const auto& r : intRanges)
        p.*r.member = top ? r.max : r.min;
    for (auto s : switches)
        p.*s = top;
    p.bypass = false;
    p.bpm = top ? 999.0 : 0.0;
    p.ppqPosition = top ? 1.0e6 : -1.0;
    return p;
}

kelu::Parameters randomParameters (std::mt19937& rng)
{
    kelu::Parameters p;
    for (const auto& r : floatRanges())
        p.*r.member = std::uniform_real_distribution<float> (r.min, r.max) (rng);
    for (const auto& r : intRanges)
        p.*r.member = std::uniform_int_distribution<int> (r.min, r.max) (rng);
    for (auto s : switches)
        p.*s = (rng() & 1u) != 0;
    p.bypass = rng() % 4u == 0u;
    p.bpm = std::uniform_real_distribution<double> (-10.0, 1200.0) (rng);
    p.ppqPosition = std::uniform_real_distribution<double> (-1.0, 500.0) (rng);
    return p;
}

// Loud noise with silent stretches, an impulse train, and non-finite samples.
juce::AudioBuffer<float> harshSignal (int channels, int n)
{
    juce::AudioBuffer<float> b (channels, n);
    for (int ch = 0; ch < channels; ++ch)
    {
        const auto x = noise (n, 2.0f, 40u + (uint32_t) ch);
        for (int i = 0; i < n; ++i)
        {
            const int segment = (i * 8) / n;
            float v = segment == 2 || segment == 5 ? 0.0f : x[(size_t) i];
            if (segment == 6)
                v = i % 97 == 0 ? 4.0f : 0.0f;
            b.setSample (ch, i, v);
        }
        b.setSample (ch, n / 3, std::numeric_limits<float>::quiet_NaN());
        b.setSample (ch, n / 2, std::numeric_limits<float>::infinity());
        b.setSample (ch, n / 2 + 1, -std::numeric_limits<float>::infinity());
    }
    return b;
}

class WholeChain : public ::testing::TestWithParam<double> {};

// Each setting for 0.25 s in turn, so every change also ramps from the previous extreme.
TEST_P (WholeChain, StaysFiniteForEverySettingBlockSizeAndLayout)
{
    const double rate = GetParam();
    std::mt19937 rng (2024u);
    const std::vector<kelu::Parameters> settings { extreme (true), extreme (false), randomParameters (rng),
                                                   randomParameters (rng), randomParameters (rng) };

    for (int blockSize : { 1, 7, 512, 4096 })
    {
        for (int channels : { 1, 2 })
        {
            kelu::VisualData visual;
            kelu::Engine engine;
            engine.setVisualData (&visual);
            engine.prepare (rate, blockSize, {});

            const int n = (int) (0.25 * rate);
            for (size_t s = 0; s < settings.size(); ++s)
            {
                const auto out = process (engine, settings[s], harshSignal (channels, n), blockSize);
                SCOPED_TRACE (::testing::Message() << rate << " Hz, block " << blockSize << ", " << channels
                                                   << " ch, setting " << s);
                ASSERT_TRUE (kelutest::allFinite (out));
                for (float v : { engine.inputPeak, engine.outputPeak, engine.maxReductionDb, engine.maxResCutDb,
                                 engine.loudnessDeltaDb, engine.gainMatchDb })
                    ASSERT_TRUE (std::isfinite (v));
                ASSERT_LE (std::abs (engine.gainMatchDb), 18.0f);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, WholeChain, ::testing::Values (8000.0, 44100.0, 48000.0, 96000.0, 384000.0));

} // namespace
