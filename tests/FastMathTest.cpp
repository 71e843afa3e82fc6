// The engine's own elementary functions against the standard library, and the harmonic layer
// that uses them against a plain sample-by-sample rendering of its formula.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "FastMath.h"
#include "KeluDSP.h"
#include "support/Signals.h"

namespace
{

float floatFromBits (uint32_t u)
{
    float f;
    std::memcpy (&f, &u, sizeof f);
    return f;
}

// Distance from the exact value in units of the last place of the correctly rounded float.
double ulpsFromExact (float got, double exact)
{
    const float rounded = (float) exact;
    const double ulp = std::abs (rounded) < std::numeric_limits<float>::min()
                           ? std::ldexp (1.0, -149)
                           : std::ldexp (1.0, std::ilogb (rounded) - 23);
    return std::abs ((double) got - exact) / ulp;
}

// Every positive float from the smallest subnormal to the largest finite one, every 257th bit
// pattern, and every pattern near the places where the method changes: the switch from the
// polynomial to the exponential form at 0.75 and the hold at 9.5.
std::vector<float> tanhSweep()
{
    std::vector<float> xs;
    for (uint64_t u = 1; u < 0x7f800000u; u += 257)
        xs.push_back (floatFromBits ((uint32_t) u));
    for (float centre : { 0.75f, 9.5f })
    {
        uint32_t c;
        std::memcpy (&c, &centre, sizeof c);
        for (uint32_t u = c - 20000; u <= c + 20000; ++u)
            xs.push_back (floatFromBits (u));
    }
    return xs;
}

TEST (FastMath, TanhStaysWithinTwoUlpsAndIsOdd)
{
    double worst = 0.0;
    float worstAt = 0.0f;
    for (float x : tanhSweep())
    {
        const float y = kelu::fastmath::tanh (x);
        const double error = ulpsFromExact (y, std::tanh ((double) x));
        if (error > worst)
        {
            worst = error;
            worstAt = x;
        }

        const float negative = kelu::fastmath::tanh (-x);
        ASSERT_EQ (-y, negative) << x;
        ASSERT_TRUE (std::signbit (negative) && ! std::signbit (y)) << x;
    }
    EXPECT_LE (worst, 2.0) << "at " << worstAt;
}

TEST (FastMath, TanhLimitsZerosAndNonFiniteInputs)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float x, expected;
    };
    const Case cases[] = {
        { 0.0f, 0.0f },
        { 1.0e-30f, 1.0e-30f },
        { std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::denorm_min() },
        { 10.0f, 1.0f },
        { 1.0e30f, 1.0f },
        { std::numeric_limits<float>::max(), 1.0f },
        { inf, 1.0f },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (kelu::fastmath::tanh (c.x), c.expected) << c.x;
        EXPECT_EQ (kelu::fastmath::tanh (-c.x), -c.expected) << -c.x;
    }

    EXPECT_FALSE (std::signbit (kelu::fastmath::tanh (0.0f)));
    EXPECT_TRUE (std::signbit (kelu::fastmath::tanh (-0.0f)));
    EXPECT_TRUE (std::isnan (kelu::fastmath::tanh (std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE (std::isnan (kelu::fastmath::tanh (-std::numeric_limits<float>::quiet_NaN())));

    // Below 1 the result never reaches 1, and it never falls as the input grows.
    float previous = -1.0f;
    for (float x = -9.6f; x < 9.6f; x += 0.001f)
    {
        const float y = kelu::fastmath::tanh (x);
        ASSERT_GE (y, previous) << x;
        ASSERT_LE (std::abs (y), 1.0f) << x;
        previous = y;
    }
    EXPECT_LT (kelu::fastmath::tanh (0.999f), 1.0f);
}

// Every 257th bit pattern of the positive floats, and every pattern around the points where
// the logarithm changes its reduction (powers of two, sqrt(2)) and around 1.
TEST (FastMath, Log10StaysWithinTwoUlps)
{
    std::vector<float> xs;
    for (uint64_t u = 1; u < 0x7f800000u; u += 257)
        xs.push_back (floatFromBits ((uint32_t) u));
    for (float centre : { 1.0f, 1.41421356f, 2.0f, 0.70710678f, 1.0e-8f })
    {
        uint32_t c;
        std::memcpy (&c, &centre, sizeof c);
        for (uint32_t u = c - 20000; u <= c + 20000; ++u)
            xs.push_back (floatFromBits (u));
    }

    double worst = 0.0;
    float worstAt = 0.0f;
    for (float x : xs)
    {
        const double error = ulpsFromExact (kelu::fastmath::log10 (x), std::log10 ((double) x));
        if (error > worst)
        {
            worst = error;
            worstAt = x;
        }
    }
    EXPECT_LE (worst, 2.0) << "at " << worstAt;
}

// Every 257th pattern of the inputs whose power of ten is a normal float, both signs.
TEST (FastMath, Exp10StaysWithinTwoUlps)
{
    double worst = 0.0;
    float worstAt = 0.0f;
    for (uint64_t u = 0; u < 0x7f800000u; u += 257)
    {
        for (float x : { floatFromBits ((uint32_t) u), -floatFromBits ((uint32_t) u) })
        {
            const double exact = std::pow (10.0, (double) x);
            if (x < -37.9f || exact >= (double) std::numeric_limits<float>::max())
                continue;
            const double error = ulpsFromExact (kelu::fastmath::exp10 (x), exact);
            if (error > worst)
            {
                worst = error;
                worstAt = x;
            }
        }
    }
    EXPECT_LE (worst, 2.0) << "at " << worstAt;
}

TEST (FastMath, Log10AndExp10SpecialInputs)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float (*function) (float);
        float x, expected; // NaN: a NaN is expected
    };
    const Case cases[] = {
        { kelu::fastmath::log10, 1.0f, 0.0f },
        { kelu::fastmath::log10, 10.0f, 1.0f },
        { kelu::fastmath::log10, 0.0f, -inf },
        { kelu::fastmath::log10, -0.0f, -inf },
        { kelu::fastmath::log10, inf, inf },
        { kelu::fastmath::log10, -1.0f, nan },
        { kelu::fastmath::log10, -inf, nan },
        { kelu::fastmath::log10, nan, nan },
        { kelu::fastmath::log10, std::numeric_limits<float>::denorm_min(), (float) std::log10 (std::ldexp (1.0, -149)) },
        { kelu::fastmath::exp10, 0.0f, 1.0f },
        { kelu::fastmath::exp10, -0.0f, 1.0f },
        { kelu::fastmath::exp10, 1.0f, 10.0f },
        { kelu::fastmath::exp10, -1.0f, 0.1f },
        { kelu::fastmath::exp10, -40.0f, 0.0f },
        { kelu::fastmath::exp10, -inf, 0.0f },
        { kelu::fastmath::exp10, 38.6f, inf },
        { kelu::fastmath::exp10, 1.0e30f, inf },
        { kelu::fastmath::exp10, inf, inf },
        { kelu::fastmath::exp10, nan, nan },
    };
    for (const auto& c : cases)
    {
        const float y = c.function (c.x);
        if (std::isnan (c.expected))
            EXPECT_TRUE (std::isnan (y)) << c.x;
        else
            EXPECT_EQ (y, c.expected) << c.x;
    }
}

TEST (FastMath, SineAgreesWithTheLibraryToDoublePrecision)
{
    double worst = 0.0;
    for (int i = 0; i < 2000000; ++i)
    {
        const double x = -100.0 + 200.0 * i / 2000000.0; // oscillator phases and well beyond
        const double expected = std::sin (x);
        const double scale = std::max (std::abs (expected), 1.0e-3);
        worst = std::max (worst, std::abs (kelu::fastmath::sin (x) - expected) / scale);
    }
    EXPECT_LT (worst, 1.0e-15);
    EXPECT_EQ (kelu::fastmath::sin (0.0), 0.0);
    EXPECT_NEAR (kelu::fastmath::sin (kelu::twoPi / 4.0), 1.0, 1.0e-16);
}

// Eight steps at once against the plain recursion s += (x - s) c, from the 5 Hz DC blocker to a
// coefficient of 1, on noise with a state that starts away from zero: the two agree to float
// rounding, measured against the recursion run in double. A constant input equal to the state
// leaves it in place.
TEST (OnePoleRun, MatchesThePlainRecursion)
{
    constexpr double rate = 384000.0;
    for (const float c : { kelu::cornerCoefficient (5.0, rate), kelu::cornerCoefficient (210.0, rate),
                           kelu::cornerCoefficient (4200.0, rate), kelu::cornerCoefficient (40000.0, rate), 1.0f })
    {
        kelu::OnePoleRun run;
        run.setCoefficient (c);
        const auto x = kelutest::noise (8 * 512, 0.9f, 5u);

        kelu::Float8 state = kelu::broadcast8 (0.25f);
        float plain = 0.25f;
        double exact = 0.25;
        double plainError = 0.0, runError = 0.0;
        for (size_t k = 0; k < x.size(); k += 8)
        {
            const kelu::Float8 y = run.run (kelu::load8 (&x[k]), state);
            for (int j = 0; j < 8; ++j)
            {
                plain += (x[k + (size_t) j] - plain) * c;
                exact += ((double) x[k + (size_t) j] - exact) * (double) c;
                plainError = std::max (plainError, std::abs (plain - exact));
                runError = std::max (runError, std::abs (y[j] - exact));
            }
            ASSERT_EQ (state[0], y[7]);
        }
        EXPECT_LT (runError, std::max (2.0 * plainError, 2.0e-7)) << "c " << c;

        state = kelu::broadcast8 (0.37f);
        for (int k = 0; k < 64; ++k)
        {
            const kelu::Float8 y = run.run (kelu::broadcast8 (0.37f), state);
            for (int j = 0; j < 8; ++j)
                ASSERT_NEAR (y[j], 0.37f, 6.0e-8f) << "c " << c;
        }
    }
}

// The harmonic layer rendered the plain way: every oversampled sample through the formula, in
// order, with the standard library's tanh.
std::vector<float> plainHarmonicLayer (const std::vector<kelu::Frame>& frames, const std::vector<float>& weights,
                                       const std::vector<float>& x, double baseRate)
{
    const double rate = 8.0 * baseRate;
    const float cLow = kelu::cornerCoefficient (210.0, rate), cBody = kelu::cornerCoefficient (4200.0, rate);
    const float cDc = kelu::cornerCoefficient (5.0, rate);
    float low = 0.0f, body = 0.0f, air = 0.0f, dc = 0.0f, cAir = 0.0f;

    std::vector<float> out (x.size());
    for (size_t j = 0; j < x.size(); ++j)
    {
        const kelu::Frame& f = frames[j / 8];
        if (j % 64 == 0)
            cAir = kelu::cornerCoefficient (f.airFreq, rate);

        low += (x[j] - low) * cLow;
        body += (x[j] - body) * cBody;
        const float u = f.lowWeight * low + (body - low) + f.highWeight * (x[j] - body);

        const float g = f.driveGain * std::pow (10.0f, 0.009f * f.drive), b = f.driveBias;
        const float sat = (std::tanh (g * u + b) - std::tanh (b)) / (g * (1.0f - std::tanh (b) * std::tanh (b)))
                          * (0.25f * g / std::tanh (0.25f * g));
        const float driveTerm = std::min (0.02f * f.drive, 1.0f) * (sat - u) * weights[j / 8];

        air += (x[j] - air) * cAir;
        const float v = 2.6f * (x[j] - air);
        const float airTerm = 0.25f * (std::tanh (v) - v) * f.air / 100.0f;

        const float t = driveTerm + airTerm;
        dc += (t - dc) * cDc;
        out[j] = (t - dc) * f.warmthAmount;
    }
    return out;
}

// Full drive and air on noise, with the controls moving from frame to frame (drive, air, air
// frequency, focus weight) and a chunk that ends inside a group of eight frames.
TEST (HarmonicLayer, MatchesThePlainFormulaWithStandardTanh)
{
    constexpr double rate = 48000.0;
    constexpr int numFrames = 8 * 37 + 5;
    kelu::Parameters p;
    p.warmth = 100.0f;
    p.drive = 100.0f;
    p.air = 100.0f;

    for (int character : { 0, 1, 2 })
    {
        p.character = character;
        kelu::Engine engine;
        engine.prepare (rate, 16, p);
        std::vector<kelu::Frame> frames ((size_t) numFrames, engine.targetFrame());
        std::vector<float> weights ((size_t) numFrames, 1.0f);
        for (int i = 0; i < numFrames; ++i)
        {
            auto& f = frames[(size_t) i];
            f.drive = 100.0f - 0.2f * (float) i;
            f.air = 100.0f - 0.25f * (float) (i % 97);
            f.airFreq = 3000.0f + 20.0f * (float) i;
            weights[(size_t) i] = 0.5f + 0.5f * (float) ((i * 7) % 11) / 10.0f;
        }

        const auto x = kelutest::noise (8 * numFrames, 0.9f, 17u + (uint32_t) character);
        const auto expected = plainHarmonicLayer (frames, weights, x, rate);

        kelu::HarmonicLayer layer;
        layer.prepare (rate);
        layer.reset();
        std::vector<float> left (x), right (x);
        float* channels[2] = { left.data(), right.data() };
        layer.process (channels, (int) x.size(), frames.data(), weights.data());

        double peak = 0.0, worst = 0.0;
        for (size_t j = 0; j < x.size(); ++j)
        {
            peak = std::max (peak, (double) std::abs (expected[j]));
            worst = std::max (worst, (double) std::abs (left[j] - expected[j]));
            ASSERT_EQ (left[j], right[j]) << j;
        }
        ASSERT_GT (peak, 0.05) << "character " << character;
        EXPECT_LT (worst, 2.0e-6 * peak) << "character " << character;
    }
}

} // namespace
