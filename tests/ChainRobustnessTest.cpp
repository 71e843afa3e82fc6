// The whole chain: repeatable to the bit, and finite at every supported rate, block size and
// setting.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "KeluDSP.h"
#include "support/EngineRun.h"
#include "support/FinishingFixture.h"
#include "support/Signals.h"

using kelutest::everythingMoving;
using kelutest::neutral;
using kelutest::noise;
using kelutest::process;
using kelutest::stereoNoise;

namespace
{

// ---------------------------------------------------------------------------------------------
// Repeatability

TEST (Random, FirstValueAfterSeedingIsOneStepFromTheSeed)
{
    // 2463534242 after one xorshift step is 723471715, whose low 24 bits are 2051427.
    const float first = 2051427.0f / 8388608.0f - 1.0f;
    kelu::Engine engine;
    // The comparison can be exact: both the division by a power of two and the subtraction fit a
    // float's 24-bit mantissa, giving about -0.75545.
    EXPECT_EQ (engine.random(), first);
    EXPECT_NE (engine.random(), first);

    // reset re-seeds, after processing has drawn from the generator.
    auto p = neutral();
    p.noise = 100.0f;
    engine.prepare (48000.0, 512, p);
    // 700 samples are more than the 512 the engine was prepared for, so this also passes an
    // oversized block.
    auto block = stereoNoise (700, 0.3f);
    engine.process (block, p);
    engine.reset();
    EXPECT_EQ (engine.random(), first);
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

    // Only reset is called here, not prepare, so any delay line, smoother or random state that
    // reset forgets shows up as a differing sample.
    a.reset();
    EXPECT_TRUE (kelutest::identical (first, process (a, p, in, 300)));
}

// ---------------------------------------------------------------------------------------------
// Whole-chain robustness

struct FloatRange
{
    float kelu::Parameters::*member;
    float min, max;
};

struct IntRange
{
    int kelu::Parameters::*member;
    int min, max;
};

// The ranges come from the parameter table, so a new float row is covered without a change here.
// Rows whose real member is null are skipped.
std::vector<FloatRange> floatRanges()
{
    std::vector<FloatRange> r;
    for (const auto& row : kelu::parameterTable)
        if (row.member.real != nullptr)
            r.push_back ({ row.member.real, row.min, row.max });
    return r;
}

// These bounds are written by hand and inclusive, so an added choice must be entered here to be
// tested.
const IntRange intRanges[] = { { &kelu::Parameters::character, 0, 2 }, { &kelu::Parameters::lfoShape, 0, 6 }, { &kelu::Parameters::lfoRate, 0, 7 }, { &kelu::Parameters::lfoTarget, 0, 9 }, { &kelu::Parameters::envTarget, 0, 9 } };

bool kelu::Parameters::*const switches[] = { &kelu::Parameters::motion, &kelu::Parameters::safety,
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
    // Tempo and position are set by hand because they are not in the range lists. The low end is a
    // stopped tempo of 0 and a position before the start.
    p.bpm = top ? 999.0 : 0.0;
    p.ppqPosition = top ? 1.0e6 : -1.0;
    return p;
}

kelu::Parameters randomParameters (std::mt19937& rng)
{
    kelu::Parameters p;
    // The draws follow the order of the table, so adding or moving a row changes the settings that
    // a given seed produces. The standard distributions may also give other values with another
    // standard library.
    for (const auto& r : floatRanges())
        p.*r.member = std::uniform_real_distribution<float> (r.min, r.max) (rng);
    for (const auto& r : intRanges)
        p.*r.member = std::uniform_int_distribution<int> (r.min, r.max) (rng);
    for (auto s : switches)
        p.*s = (rng() & 1u) != 0;
    // About one random setting in four is bypassed, so switching into and out of bypass can occur
    // too.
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
        // Each channel gets its own seed, so left and right differ.
        const auto x = noise (n, 2.0f, 40u + (uint32_t) ch);
        for (int i = 0; i < n; ++i)
        {
            // The buffer is split into eight equal parts. With n = 12000 each is 1500 samples
            // long, and part 2, samples 3000 to 4499, is silent.
            const int segment = (i * 8) / n;
            float v = segment == 2 || segment == 5 ? 0.0f : x[(size_t) i];
            if (segment == 6)
                v = i % 97 == 0 ? 4.0f : 0.0f;
            b.setSample (ch, i, v);
        }
        // The NaN at n / 3 falls in the silent part 2, and the two infinities at n / 2 fall in
        // noise. The last index needs n to be at least 3.
        b.setSample (ch, n / 3, std::numeric_limits<float>::quiet_NaN());
        b.setSample (ch, n / 2, std::numeric_limits<float>::infinity());
        b.setSample (ch, n / 2 + 1, -std::numeric_limits<float>::infinity());
    }
    return b;
}

class WholeChain : public ::testing::TestWithParam<double>
{};

// Each setting for 0.25 s in turn, so every change also ramps from the previous extreme.
TEST_P (WholeChain, StaysFiniteForEverySettingBlockSizeAndLayout)
{
    const double rate = GetParam();
    std::mt19937 rng (2024u);
    // A braced list is evaluated from left to right, so the three random settings come from the
    // generator in a fixed order.
    const std::vector<kelu::Parameters> settings { extreme (true), extreme (false), randomParameters (rng),
                                                   randomParameters (rng), randomParameters (rng) };

    for (int blockSize : { 1, 7, 512, 4096 })
    {
        for (int channels : { 1, 2 })
        {
            // The engine keeps a pointer to this, so it is declared first and destroyed last.
            kelu::VisualData visual;
            kelu::Engine engine;
            engine.setVisualData (&visual);
            engine.prepare (rate, blockSize, {});

            const int n = (int) (0.25 * rate);
            // The engine is not reset between settings, so a NaN caught in a filter or smoother
            // would carry over and fail a later check.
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

// Each rate is a separate test of 40 runs: four block sizes, two layouts and five settings. At
// 8000 Hz a setting lasts 2000 samples, less than one block of 4096.
INSTANTIATE_TEST_SUITE_P (Rates, WholeChain, ::testing::Values (8000.0, 44100.0, 48000.0, 96000.0, 384000.0));

} // namespace
