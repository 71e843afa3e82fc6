// The engine skeleton: latency and delay lines, chunking, smoothing, sanitising, meters.
#include <gtest/gtest.h>

#include "KeluDSP.h"
#include "support/Signals.h"

using kelutest::makeBuffer;
using kelutest::noise;

namespace
{

// Builds its own oversampler and asks it for its delay, so the latency tests compare the engine
// with a computed figure rather than a fixed number. The settings here have to match the engine's
// own oversampler; change one without the other and the comparison fails.
int oversamplerLatency()
{
    // Two channels, and a factor exponent of 3, meaning 2^3 = 8 times the rate. The final argument
    // asks for a whole-sample latency, so the rounding below only changes the type.
    juce::dsp::Oversampling<float> os (2, 3, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, true);
    os.initProcessing (512);
    return (int) std::lround (os.getLatencyInSamples());
}

// The constant third argument makes calls with equal arguments return equal samples.
// PrepareAndResetForgetEverythingBefore relies on this: it calls twice and compares the two
// results.
juce::AudioBuffer<float> stereoNoise (int n, float amplitude = 0.5f)
{
    return kelutest::stereoNoise (n, amplitude, 1u);
}

// A host rate with the two delays expected from it, in samples at the rate the engine really runs
// at. They work out to 1.5 ms and 10 ms: 48000 Hz gives 72 and 480, and 44100 Hz gives 66.15,
// rounded to 66, and 441.
struct LatencyCase
{
    double hostRate;
    int tapeDelay, lookahead;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LatencyCase. Without it a failing case is printed as raw bytes.
void PrintTo (const LatencyCase& c, std::ostream* os) { *os << c.hostRate << " Hz"; }

class EngineLatency : public ::testing::TestWithParam<LatencyCase>
{};

TEST_P (EngineLatency, IsOversamplerPlusLookaheadPlusTape)
{
    const auto c = GetParam();
    kelu::Engine engine;
    engine.prepare (c.hostRate, 512, {});
    EXPECT_EQ (engine.getTapeDelay(), c.tapeDelay);
    EXPECT_EQ (engine.getLookahead(), c.lookahead);
    EXPECT_EQ (engine.getOversamplerLatency(), oversamplerLatency());
    EXPECT_GT (engine.getOversamplerLatency(), 0);
    // The three delays add up with nothing else in between: at 48000 Hz, 72 + 480 = 552 samples
    // plus the oversampler's share.
    EXPECT_EQ (engine.getLatency(), c.tapeDelay + c.lookahead + oversamplerLatency());
}

// The lambda turns each rate into the test's name suffix, so 1.0e6 becomes "1000000Hz". Suffixes
// must be unique and free of punctuation, which the cast to long ensures for the decimal point;
// two rates with the same whole part would clash.
INSTANTIATE_TEST_SUITE_P (HostRates, EngineLatency,
                          ::testing::Values (LatencyCase { 48000.0, 72, 480 },
                                             LatencyCase { 44100.0, 66, 441 },
                                             LatencyCase { 4000.0, 12, 80 },   // raised to 8000 Hz
                                             LatencyCase { 1.0e6, 576, 3840 }, // lowered to 384000 Hz
                                             LatencyCase { 96000.0, 144, 960 }),
                          [] (const auto& test) { return std::to_string ((long) test.param.hostRate) + "Hz"; });

// Bypass (after its ramp) delays the input by exactly the latency, at any block size.
TEST (Engine, BypassIsAPureDelayOfTheLatency)
{
    // 1 and 7 give blocks that line up with nothing, 512 is the largest prepared size, and 1000
    // exceeds it, so the bypass path is also run through the chunking.
    for (int blockSize : { 1, 7, 512, 1000 })
    {
        kelu::Parameters p;
        p.bypass = true;
        kelu::Engine engine;
        // Bypass is already set when preparing, which puts the smoothed value straight on its
        // target. No ramp runs, so the comparison can be exact from the start.
        engine.prepare (48000.0, std::min (blockSize, 512), p);

        const auto in = stereoNoise (9000);
        const auto out = kelutest::processInBlocks (in, blockSize, [&] (auto& b) { engine.process (b, p); });
        EXPECT_EQ (kelutest::maxDelayedDifference (in, out, engine.getLatency(), 0), 0.0f) << blockSize;
        // The delay lines start out empty, so exactly the latency's worth of silence comes out
        // before the first input sample.
        for (int i = 0; i < engine.getLatency(); ++i)
            ASSERT_EQ (out.getSample (0, i), 0.0f);
    }
}

// A block longer than the maximum block size is cut into chunks that carry every state on:
// the result is the same as with a maximum block size that needs no cutting.
TEST (Engine, ChunksOfALongBlockContinueSeamlessly)
{
    kelu::Parameters before, after;
    after.output = 12.0f; // a smoothed change that spans the chunk boundaries
    after.warmth = 90.0f;

    kelu::Engine chunked, whole;
    // Prepared with the old settings so that the new ones arrive as a change. The 1280 samples
    // become chunks of 512, 512 and 256 in one engine and a single chunk in the other; the
    // 1200-sample ramp ends inside the third chunk.
    chunked.prepare (48000.0, 512, before);
    whole.prepare (48000.0, 4096, before);

    auto a = stereoNoise (1280);
    auto b = a;
    chunked.process (a, after);
    whole.process (b, after);
    EXPECT_TRUE (kelutest::identical (a, b));

    // A second pass after the ramp has ended checks that what the first call left behind, such as
    // the filled delay lines, is also the same in both engines.
    auto c = stereoNoise (1280);
    auto d = c;
    chunked.process (c, after);
    whole.process (d, after);
    EXPECT_TRUE (kelutest::identical (c, d));
}

TEST (Engine, ControlsRampLinearlyOver25Milliseconds)
{
    kelu::Engine engine;
    engine.prepare (48000.0, 64, {});
    // 25 ms at 48000 Hz is 0.025 * 48000 = 1200 steps.
    ASSERT_EQ (engine.getSmoothingSteps(), 1200);

    kelu::Parameters p;
    p.output = 12.0f;
    // One sample short of the full ramp, so the value must stand at 12 * 1199 / 1200 = 11.99. With
    // a maximum block of 64 the ramp also has to carry on across 19 chunks.
    juce::AudioBuffer<float> buffer (2, 1199);
    buffer.clear();
    engine.process (buffer, p);
    EXPECT_LT (engine.currentFrame().output, 12.0f);
    EXPECT_NEAR (engine.currentFrame().output, 12.0f * 1199.0f / 1200.0f, 1e-3f);

    // A target within float rounding of the current one does not restart the ramp.
    p.output = std::nextafter (12.0f, 13.0f);
    juce::AudioBuffer<float> one (2, 1);
    one.clear();
    engine.process (one, p);
    // This single sample is step 1200 and must land on 12 exactly, hence no tolerance. A ramp
    // restarted here would still be near 11.99.
    EXPECT_EQ (engine.currentFrame().output, 12.0f);
}

// One row of the mapping table: the change is applied to default parameters, then a single field
// of the resulting frame is compared with the expected value.
struct TargetCase
{
    const char* what;
    std::function<void (kelu::Parameters&)> change;
    // A pointer to member lets one loop check whichever float field the row names.
    float kelu::Frame::*member;
    float expected;
};

// The control mapping, its clamps and its replacements for non-finite values.
TEST (Engine, SetTargetsMapsClampsAndReplacesNonFiniteValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Rows cover ordinary values, values outside the range and non-finite ones. Warmth 50 gives
    // 0.75 rather than 0.5, so that control follows a curve, and 250 is held at 1. A non-finite
    // value gets a fixed replacement for its control, such as 1 for mix and 35 for drive, instead
    // of a range limit.
    const std::vector<TargetCase> cases {
        { "warmth 50 is shaped", [] (auto& p) { p.warmth = 50.0f; }, &kelu::Frame::warmthAmount, 0.75f },
        { "warmth NaN is 0", [=] (auto& p) { p.warmth = nan; }, &kelu::Frame::warmthAmount, 0.0f },
        { "warmth 250 is 1", [] (auto& p) { p.warmth = 250.0f; }, &kelu::Frame::warmthAmount, 1.0f },
        { "tone -300 clamps", [] (auto& p) { p.tone = -300.0f; }, &kelu::Frame::tone, -1.0f },
        { "mix NaN is full", [=] (auto& p) { p.mix = nan; }, &kelu::Frame::mix, 1.0f },
        { "output inf is 0", [=] (auto& p) { p.output = inf; }, &kelu::Frame::output, 0.0f },
        { "output 40 clamps", [] (auto& p) { p.output = 40.0f; }, &kelu::Frame::output, 12.0f },
        { "bypass on", [] (auto& p) { p.bypass = true; }, &kelu::Frame::bypass, 1.0f },
        { "motion off", [] (auto& p) { p.motion = false; }, &kelu::Frame::motionDepth, 0.0f },
        { "Amber tape", [] (auto& p) { p.character = 1; }, &kelu::Frame::motionDepth, 0.82f },
        { "Haze above 2", [] (auto& p) { p.character = 9; }, &kelu::Frame::driveGain, 4.0f },
        { "Velvet below 0", [] (auto& p) { p.character = -4; }, &kelu::Frame::driveBias, 0.055f },
        { "Amber high weight", [] (auto& p) { p.character = 1; }, &kelu::Frame::highWeight, 0.85f },
        { "drive NaN is its default", [=] (auto& p) { p.drive = nan; }, &kelu::Frame::drive, 35.0f },
        { "threshold clamps", [] (auto& p) { p.threshold = -100.0f; }, &kelu::Frame::threshold, -48.0f },
        { "ceiling clamps", [] (auto& p) { p.ceiling = 3.0f; }, &kelu::Frame::ceiling, 0.0f },
        { "midFreq NaN is its default", [=] (auto& p) { p.midFreq = -nan; }, &kelu::Frame::midFreq, 1500.0f },
        { "safety off", [] (auto& p) { p.safety = false; }, &kelu::Frame::safety, 0.0f },
        { "gain match on", [] (auto& p) { p.gainMatch = true; }, &kelu::Frame::gainMatch, 1.0f },
        { "drive focus inf is 0", [=] (auto& p) { p.driveFocus = inf; }, &kelu::Frame::driveFocus, 0.0f },
        { "lfo depth clamps", [] (auto& p) { p.lfoDepth = 500.0f; }, &kelu::Frame::lfoDepth, 100.0f },
        { "env depth clamps", [] (auto& p) { p.envDepth = -500.0f; }, &kelu::Frame::envDepth, -100.0f },
    };

    for (const auto& c : cases)
    {
        kelu::Parameters p;
        c.change (p);
        // A new engine for each row, so no value carries over. Preparing sets the current frame to
        // the target at once, which is why both can be checked without processing a sample.
        kelu::Engine engine;
        engine.prepare (48000.0, 32, p);
        EXPECT_FLOAT_EQ (engine.currentFrame().*c.member, c.expected) << c.what;
        EXPECT_FLOAT_EQ (engine.targetFrame().*c.member, c.expected) << c.what;
    }
}

// Non-finite input reads as silence: the output is that of zeros in their place.
TEST (Engine, NonFiniteInputIsReadAsZero)
{
    kelu::Parameters p;
    p.warmth = 100.0f;
    kelu::Engine dirty, clean;
    dirty.prepare (48000.0, 256, p);
    clean.prepare (48000.0, 256, p);

    auto a = stereoNoise (4096);
    auto b = a;
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    // Channel goes by i % 2 and bad value by i % 3, so each of the three values lands in both
    // channels. Positions run from 100 to 100 + 59 * 61 = 3699, inside the 4096 samples.
    for (int i = 0; i < 60; ++i)
    {
        const int ch = i % 2, pos = 100 + i * 61;
        a.setSample (ch, pos, bad[i % 3]);
        b.setSample (ch, pos, 0.0f);
    }

    const auto outA = kelutest::processInBlocks (a, 256, [&] (auto& x) { dirty.process (x, p); });
    const auto outB = kelutest::processInBlocks (b, 256, [&] (auto& x) { clean.process (x, p); });
    EXPECT_TRUE (kelutest::allFinite (outA));
    EXPECT_TRUE (kelutest::identical (outA, outB));
    // The peaks are stored apart from the buffer, so finite output alone would not show that they
    // stayed finite.
    EXPECT_TRUE (std::isfinite (dirty.inputPeak));
    EXPECT_TRUE (std::isfinite (dirty.outputPeak));
}

// A mono buffer feeds both engine channels from channel 0 and gets the left result back;
// channels beyond the second are never touched.
TEST (Engine, MonoAndExtraChannels)
{
    kelu::Parameters p;
    kelu::Engine mono, stereo, wide;
    for (auto* e : { &mono, &stereo, &wide })
        e->prepare (44100.0, 512, p);

    const auto signal = noise (3000, 0.4f, 7);
    auto m = makeBuffer ({ signal });
    auto s = makeBuffer ({ signal, signal });
    auto w = makeBuffer ({ signal, signal, noise (3000, 0.4f, 8) });
    // Copied before processing, because process works in place and would leave nothing to compare
    // the third channel with.
    const auto third = w;

    mono.process (m, p);
    stereo.process (s, p);
    wide.process (w, p);

    // Compares bytes, which is stricter than comparing floats: even 0 and -0 would count as
    // different.
    EXPECT_EQ (0, std::memcmp (m.getReadPointer (0), s.getReadPointer (0), sizeof (float) * 3000));
    EXPECT_EQ (0, std::memcmp (w.getReadPointer (2), third.getReadPointer (2), sizeof (float) * 3000));
}

// Prepare and reset leave no trace of earlier audio: the output is that of a fresh engine.
TEST (Engine, PrepareAndResetForgetEverythingBefore)
{
    // Many controls are turned up together so that as much of the engine as possible has something
    // to remember; state missed by prepare or reset then shows up as a difference.
    kelu::Parameters p;
    p.warmth = 90.0f;
    p.drive = 100.0f;
    p.compression = 80.0f;
    p.ott = 70.0f;
    p.resonance = 100.0f;
    p.air = 60.0f;
    p.noise = 100.0f;
    p.motionAmount = 100.0f;
    p.lfoDepth = 80.0f;
    p.lfoShape = 6;
    p.envDepth = 50.0f;
    p.gainMatch = true;

    kelu::Engine fresh;
    fresh.prepare (48000.0, 512, p);
    auto expected = stereoNoise (6000);
    fresh.process (expected, p);

    for (bool viaPrepare : { true, false })
    {
        kelu::Engine used;
        used.prepare (48000.0, 512, p);
        // Longer and louder than the measured signal, to fill the engine's state well before it is
        // cleared.
        auto earlier = stereoNoise (30000, 0.9f);
        used.process (earlier, p);
        if (viaPrepare)
            used.prepare (48000.0, 512, p);
        else
            used.reset();

        auto again = stereoNoise (6000);
        used.process (again, p);
        EXPECT_TRUE (kelutest::identical (again, expected)) << (viaPrepare ? "prepare" : "reset");
    }
}

TEST (Engine, LeavesBuffersAloneBeforePrepareOrWithoutChannels)
{
    kelu::Engine engine;
    auto buffer = stereoNoise (256);
    const auto copy = buffer;
    // Not prepared yet, so the call has to return with the samples unchanged.
    engine.process (buffer, {});
    EXPECT_TRUE (kelutest::identical (buffer, copy));

    engine.prepare (48000.0, 256, {});
    // No channels, then no samples: nothing is compared, and the test only requires both calls to
    // return normally.
    juce::AudioBuffer<float> none (0, 256);
    engine.process (none, {});
    juce::AudioBuffer<float> empty (2, 0);
    engine.process (empty, {});
}

TEST (Engine, PeaksFollowTheBlockAndResetClearsThem)
{
    kelu::Parameters p;
    p.bypass = true;
    kelu::Engine engine;
    engine.prepare (48000.0, 512, p);

    // The expected peak of 0.5 comes from the right channel's -0.5, so it is the largest absolute
    // value over both channels. The 2048 samples outlast the latency, which lets the delayed
    // signal reach the output peak too.
    auto loud = makeBuffer ({ std::vector<float> (2048, 0.25f), std::vector<float> (2048, -0.5f) });
    engine.process (loud, p);
    EXPECT_FLOAT_EQ (engine.inputPeak, 0.5f);
    EXPECT_FLOAT_EQ (engine.outputPeak, 0.5f);

    juce::AudioBuffer<float> quiet (2, 64);
    quiet.clear();
    // Reset has to empty the delay lines as well as zero the peaks; otherwise the silent block
    // below would still push out the loud tail and raise the output peak.
    engine.reset();
    EXPECT_EQ (engine.inputPeak, 0.0f);
    EXPECT_EQ (engine.outputPeak, 0.0f);
    engine.process (quiet, p);
    EXPECT_EQ (engine.inputPeak, 0.0f);
    EXPECT_EQ (engine.outputPeak, 0.0f);
}

TEST (Engine, ScopeRingsTakeEverySecondSampleOfEachChunk)
{
    // Declared before the engine, which is given its address, so it is destroyed after the engine.
    kelu::VisualData visual;
    kelu::Parameters p;
    p.bypass = true;
    kelu::Engine engine;
    engine.setVisualData (&visual);
    // An odd chunk size shows that the every-second count starts again in each chunk: 4 samples
    // from each 7 make 400, where counting straight through 700 would give 350.
    engine.prepare (48000.0, 7, p);

    auto buffer = stereoNoise (700);
    engine.process (buffer, p); // 100 chunks of 7 samples: indices 0, 2, 4, 6 of each
    EXPECT_EQ (visual.scopeWritePos, 400u);
    // The last chunk starts at 693, so its final entries, 398 and 399, come from samples 693 + 4 =
    // 697 and 693 + 6 = 699. The buffer was processed in place, so the rings hold output, not
    // input.
    EXPECT_EQ (visual.scopeLeft[399], buffer.getSample (0, 699));
    EXPECT_EQ (visual.scopeRight[398], buffer.getSample (1, 697));
    EXPECT_EQ (visual.scopeLeft[0], buffer.getSample (0, 0));
    EXPECT_FLOAT_EQ (visual.inputPeak, engine.inputPeak);
}

} // namespace
