// Filter designs and K-weighting, checked against their defining properties by running
// signals through the sections.
#include <gtest/gtest.h>

#include "FilterDesign.h"
#include "KWeighting.h"
#include "OnePole.h"

#include <algorithm>
#include <cmath>

namespace
{

// Steady-state gain in dB of a section for a sine at hz (DC and Nyquist as special signals).
double measuredGainDb (const kelu::Coefficients& c, double hz, double rate)
{
    // The section is new in each call, so no filter memory carries over from one measurement to
    // the next.
    kelu::Biquad section;
    section.c = c;
    // One second runs before anything is summed, so the start-up transient has died away. At 48000
    // Hz that is 48000 samples skipped and 24000 measured, which holds whole cycles of any even
    // whole-number frequency, such as 100 cycles of 200 Hz.
    const int settle = (int) rate, measure = (int) rate / 2;
    double inPower = 0.0, outPower = 0.0;
    for (int i = 0; i < settle + measure; ++i)
    {
        // A sine cannot stand in at the two ends: at 0 Hz it is zero throughout, and at half the
        // rate its samples fall on sin(pi i), again zero. A constant and an alternating +1, -1
        // carry full power there instead.
        double x;
        if (hz <= 0.0)
            x = 1.0;
        else if (hz >= rate / 2)
            x = (i % 2 == 0) ? 1.0 : -1.0;
        else
            x = std::sin (kelu::twoPi * hz * i / rate);
        const double y = section.process ((float) x);
        if (i >= settle)
        {
            inPower += x * x;
            outPower += y * y;
        }
    }
    // The floor keeps the logarithm finite when the section cancels the signal completely. With
    // 24000 samples of power 1 the lowest possible reading is about -344 dB.
    return 10.0 * std::log10 (std::max (outPower, 1e-30) / inPower);
}

TEST (FilterDesign, TinyGainsDesignTheExactIdentity)
{
    const auto identity = kelu::Coefficients::identity();
    // Compared exactly, not within a tolerance: gains of 0.000009 dB of either sign must give the
    // identity itself, while 0.00002 dB must already give a real filter.
    EXPECT_EQ (kelu::designPeak (48000.0, 1000.0f, 0.75f, 0.000009f), identity);
    EXPECT_EQ (kelu::designPeak (48000.0, 1000.0f, 0.75f, -0.000009f), identity);
    EXPECT_EQ (kelu::designShelf (48000.0, 180.0f, 0.000009f, false), identity);
    EXPECT_EQ (kelu::designShelf (48000.0, 5000.0f, -0.000009f, true), identity);
    EXPECT_FALSE (kelu::designPeak (48000.0, 1000.0f, 0.75f, 0.00002f) == identity);
}

TEST (FilterDesign, FrequenciesAreClampedTo20HzAnd43PercentOfTheRate)
{
    // 0.43 x 48000 = 20640.
    EXPECT_EQ (kelu::clampDesignFrequency (48000.0, 30000.0f), 20640.0f);
    EXPECT_EQ (kelu::clampDesignFrequency (48000.0, 5.0f), 20.0f);
    // Equal coefficients show that the design functions clamp for themselves, so callers may pass
    // a frequency outside the range.
    EXPECT_EQ (kelu::designPeak (48000.0, 30000.0f, 2.0f, 6.0f), kelu::designPeak (48000.0, 20640.0f, 2.0f, 6.0f));
    EXPECT_EQ (kelu::designShelf (48000.0, 5.0f, 6.0f, false), kelu::designShelf (48000.0, 20.0f, 6.0f, false));
    EXPECT_EQ (kelu::designBandpass (48000.0, 30000.0f, 8.0f), kelu::designBandpass (48000.0, 20640.0f, 8.0f));
}

struct ResponseCase
{
    const char* what;
    kelu::Coefficients c;
    // The last two are in dB; hz follows measuredGainDb, where 0 means DC and half the rate means
    // Nyquist.
    double hz, expectedDb, tolerance;
};

TEST (FilterDesign, MeasuredResponses)
{
    constexpr double rate = 48000.0, nyquist = 24000.0;
    const ResponseCase cases[] = {
        { "low shelf +6, DC", kelu::designShelf (rate, 180.0f, 6.0f, false), 0.0, 6.0, 0.01 },
        { "low shelf +6, Nyquist", kelu::designShelf (rate, 180.0f, 6.0f, false), nyquist, 0.0, 0.01 },
        { "high shelf +6, DC", kelu::designShelf (rate, 5000.0f, 6.0f, true), 0.0, 0.0, 0.01 },
        { "high shelf +6, Nyquist", kelu::designShelf (rate, 5000.0f, 6.0f, true), nyquist, 6.0, 0.01 },
        { "high shelf -9, Nyquist", kelu::designShelf (rate, 8000.0f, -9.0f, true), nyquist, -9.0, 0.01 },
        { "peak +6 at its centre", kelu::designPeak (rate, 1000.0f, 0.75f, 6.0f), 1000.0, 6.0, 0.02 },
        { "peak -12 at its centre", kelu::designPeak (rate, 3500.0f, 8.0f, -12.0f), 3500.0, -12.0, 0.05 },
        { "peak far below", kelu::designPeak (rate, 3500.0f, 8.0f, -12.0f), 200.0, 0.0, 0.05 },
        { "band-pass at its centre", kelu::designBandpass (rate, 2000.0f, 8.0f), 2000.0, 0.0, 0.02 },
        { "band-pass an octave away", kelu::designBandpass (rate, 2000.0f, 8.0f), 4000.0, -21.3, 1.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (measuredGainDb (c.c, c.hz, rate), c.expectedDb, c.tolerance) << c.what;

    // Zero gain at DC and Nyquist.
    const auto bp = kelu::designBandpass (rate, 2000.0f, 8.0f);
    // An upper bound, because the ideal gain is minus infinity dB and the measured figure depends
    // on rounding residue and the floor in measuredGainDb.
    EXPECT_LT (measuredGainDb (bp, 0.0, rate), -100.0);
    EXPECT_LT (measuredGainDb (bp, nyquist, rate), -100.0);
}

TEST (KWeighting, CoefficientsAt48kHz)
{
    kelu::KWeighted k;
    k.prepare (48000.0);
    // The expected numbers are the ones ITU-R BS.1770 tabulates for 48 kHz, so prepare must
    // reproduce them at this rate.
    EXPECT_NEAR (k.b0, 1.53512485958697, 1e-14);
    EXPECT_NEAR (k.b1, -2.69169618940638, 1e-14);
    EXPECT_NEAR (k.b2, 1.19839281085285, 1e-14);
    EXPECT_NEAR (k.a1, -1.69065929318241, 1e-14);
    EXPECT_NEAR (k.a2, 0.73248077421585, 1e-14);
    EXPECT_NEAR (k.ha1, -1.99004745483398, 1e-14);
    EXPECT_NEAR (k.ha2, 0.99007225036621, 1e-14);
    // 1, -2 and 1 are exact in binary, so no tolerance is needed.
    EXPECT_EQ (k.hb0, 1.0);
    EXPECT_EQ (k.hb1, -2.0);
    EXPECT_EQ (k.hb2, 1.0);
}

// A 997 Hz tone gains about 0.69 dB (the loudness offset), low frequencies are cut.
TEST (KWeighting, Response)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        auto gainDb = [rate] (double hz) {
            kelu::KWeighted k;
            k.prepare (rate);
            double in = 0.0, out = 0.0;
            // The first second settles the filter and the second is measured. Whole-number
            // frequencies complete whole cycles in it, so no partial cycle biases the ratio.
            for (int i = 0; i < (int) rate * 2; ++i)
            {
                const double x = std::sin (kelu::twoPi * hz * i / rate);
                const double y = k.tick (x);
                if (i >= (int) rate)
                {
                    in += x * x;
                    out += y * y;
                }
            }
            return 10.0 * std::log10 (out / in);
        };
        // This gain cancels the 0.691 dB that the loudness formula subtracts.
        EXPECT_NEAR (gainDb (997.0), 0.69, 0.03) << rate;
        EXPECT_NEAR (gainDb (10000.0), 4.0, 0.3) << rate;
        EXPECT_LT (gainDb (20.0), -10.0) << rate;
    }
}

} // namespace
