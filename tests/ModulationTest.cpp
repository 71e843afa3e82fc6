// The LFO and the envelope follower: rates, tempo lock, shapes and how they move their targets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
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

namespace
{

// The modulation stage on its own, starting from a frame as the engine smooths it.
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
        { 120.0, 3, 120.0, 2.0 },   // "1/4": 2 Hz
        { 120.0, 7, 120.0, 0.125 }, // "4 Bars": 8 s
        { 0.0, 3, 120.0, 2.0 },     // no tempo from the host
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

    struct Point
    {
        int shape;
        float phase, expected;
    };
    const uint32_t step1 = kelu::XorShift::step (kelu::XorShift::seed + 1u);
    for (const auto c : { Point { 0, 0.5f, 1.0f }, Point { 1, 0.25f, 0.5f }, Point { 2, 1.25f, 0.25f },
                          Point { 3, 0.25f, 0.75f }, Point { 4, 0.49f, 1.0f }, Point { 4, 0.5f, 0.0f },
                          Point { 5, 0.3125f, 0.25f }, Point { 5, 0.7f, 0.0f },
                          Point { 6, 0.3f, (float) (step1 & 0xffffffu) / 16777216.0f } })
        EXPECT_NEAR (kelu::Engine::lfoShapeValue (c.shape, c.phase), c.expected, 1e-6f) << c.shape << " " << c.phase;
}

} // namespace
