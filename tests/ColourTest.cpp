// Drive and tone colour: the harmonic layer, drive focus, the equaliser and the curves.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "KeluDSP.h"
#include "support/EngineRun.h"
#include "support/Signals.h"

using kelutest::frameFor;

namespace
{

// Runs the harmonic layer over an oversampled mono signal (same on both channels).
std::vector<float> harmonicLayer (const kelu::Frame& f, const std::vector<float>& x)
{
    // The layer is prepared with the base rate, although the samples passed to it are at eight
    // times that rate.
    kelu::HarmonicLayer layer;
    layer.prepare (48000.0);
    layer.reset();
    // One frame and one weight serve eight oversampled samples, so 64 of each cover a block of
    // 512.
    std::vector<kelu::Frame> frames (64, f);
    std::vector<float> weights (64, 1.0f);
    std::vector<float> left (x), right (x);
    // A tail shorter than 512 would be left as raw input in the result, so callers pass whole
    // blocks: 8192 is 16 of them and 384000 is 750.
    for (size_t start = 0; start + 512 <= x.size(); start += 512)
    {
        // The layer works in place on the copies, replacing the input with only the harmonics it
        // would add.
        float* ch[2] = { left.data() + start, right.data() + start };
        layer.process (ch, 512, frames.data(), weights.data());
    }
    return left;
}

// Amplitude of the component at hz, by a Blackman-Harris windowed single-bin transform.
double amplitudeAt (const std::vector<float>& x, size_t from, size_t n, double hz, double rate)
{
    double re = 0.0, im = 0.0, wsum = 0.0;
    // The window is needed because the tone rarely fits the span exactly: 1000 Hz at 48 kHz makes
    // 341.33 cycles in 16384 samples, and a plain sum would leak into the harmonics being
    // measured.
    for (size_t i = 0; i < n; ++i)
    {
        const double t = kelu::twoPi * (double) i / (double) (n - 1);
        const double w = 0.35875 - 0.48829 * std::cos (t) + 0.14128 * std::cos (2 * t) - 0.01168 * std::cos (3 * t);
        const double phase = kelu::twoPi * hz * (double) i / rate;
        re += w * x[from + i] * std::cos (phase);
        im += w * x[from + i] * std::sin (phase);
        wsum += w;
    }
    // A real sine splits its amplitude between positive and negative frequency, hence the factor
    // 2. Dividing by the window's sum undoes its gain.
    return 2.0 * std::sqrt (re * re + im * im) / wsum;
}

kelu::Parameters colourOnly()
{
    kelu::Parameters p; // everything but the colour stages neutral
    p.motion = false;
    p.noise = 0.0f;
    p.width = 100.0f;
    p.safety = false;
    p.midGain = 0.0f;
    return p;
}

TEST (HarmonicLayer, SilentAtZeroWarmthOrWithoutDriveAndAir)
{
    const auto x = kelutest::noise (8192, 0.9f, 3);

    auto p = colourOnly();
    p.warmth = 0.0f;
    p.drive = 100.0f;
    p.air = 100.0f;
    for (float y : harmonicLayer (frameFor (p), x))
        ASSERT_EQ (y, 0.0f);

    // This is the opposite case: full warmth with nothing to shape must also give exact zeros, so
    // the layer may not leak its input or its bias.
    p.warmth = 100.0f;
    p.drive = 0.0f;
    p.air = 0.0f;
    for (float y : harmonicLayer (frameFor (p), x))
        ASSERT_EQ (y, 0.0f);
}

TEST (HarmonicLayer, DcLeavesNoLastingOutput)
{
    auto p = colourOnly();
    p.warmth = 100.0f;
    p.drive = 100.0f;
    p.air = 100.0f;
    p.character = 1; // the most bias
    // 8 * 48000 oversampled samples are one second of constant input.
    const auto y = harmonicLayer (frameFor (p), std::vector<float> (8 * 48000, 0.6f));
    float late = 0.0f;
    // Only the last 100 ms are checked, after the DC blocking has had 900 ms to settle.
    for (size_t i = y.size() - 8 * 4800; i < y.size(); ++i)
        late = std::max (late, std::abs (y[i]));
    // A float one-pole with so small a coefficient settles to within a few ulps / c of its
    // input, which leaves a residue near -90 dB.
    EXPECT_LT (late, 1e-4f);
}

// Warmth 0 leaves the signal as it came, whatever the other colour controls say.
TEST (Colour, ZeroWarmthIsBitTransparent)
{
    auto p = colourOnly();
    p.warmth = 0.0f;
    p.drive = 100.0f;
    p.air = 70.0f;
    p.tone = -80.0f;
    p.lowGain = 9.0f;
    p.midGain = -7.0f;
    p.highGain = 12.0f;
    p.character = 2;
    p.driveFocus = 60.0f;

    kelu::Engine engine;
    engine.prepare (48000.0, 512, p);
    // 20000 is not a multiple of 512, so the run ends with a short block of 32 samples.
    const auto in = kelutest::makeBuffer ({ kelutest::noise (20000, 0.8f, 1), kelutest::noise (20000, 0.8f, 2) });
    const auto out = kelutest::processInBlocks (in, 512, [&] (auto& b) { engine.process (b, p); });
    // The output is compared with the input shifted by the reported latency, and with no
    // tolerance, so a wrong latency fails here as surely as a changed sample.
    EXPECT_EQ (kelutest::maxDelayedDifference (in, out, engine.getLatency(), 0), 0.0f);
}

// Sine through the engine with full drive: odd harmonics for every character, even ones
// from the bias, and none of it without warmth.
TEST (Colour, DriveAddsHarmonics)
{
    constexpr double rate = 48000.0, hz = 1000.0;
    // Returns a harmonic's level relative to the 1 kHz tone, so the overall gain cancels out.
    // Skipping the first 24000 samples leaves out the engine's latency and start-up.
    const auto measure = [&] (const kelu::Parameters& p, int harmonic) {
        kelu::Engine engine;
        engine.prepare (rate, 512, p);
        const auto sine = kelutest::sine (48000, hz, rate, 0.5f);
        const auto out = kelutest::processInBlocks (kelutest::makeBuffer ({ sine, sine }), 512,
                                                    [&] (auto& b) { engine.process (b, p); });
        std::vector<float> left (out.getReadPointer (0), out.getReadPointer (0) + out.getNumSamples());
        return amplitudeAt (left, 24000, 16384, hz * harmonic, rate) / amplitudeAt (left, 24000, 16384, hz, rate);
    };

    auto p = colourOnly();
    p.warmth = 100.0f;
    p.drive = 100.0f;
    for (int character : { 0, 1, 2 })
    {
        p.character = character;
        EXPECT_GT (measure (p, 3), 1e-2) << character; // above -40 dB
        EXPECT_GT (measure (p, 2), 1e-3) << character; // above -60 dB
    }

    // The character is still 2 from the loop above, so the check without warmth covers that one
    // only.
    p.warmth = 0.0f;
    EXPECT_LT (measure (p, 3), 1e-6);
    EXPECT_LT (measure (p, 2), 1e-6);
}

// A 9 kHz sine with full drive: every component other than the tone and its in-band
// harmonic stays 80 dB below the tone. (Driven much harder, near full scale, the tanh is
// close to a square wave and its 41st harmonic folds back at 8x to 15 kHz.)
double largestAliasDb (int character, float amplitude)
{
    constexpr double rate = 48000.0;
    // Must equal 2 to the power of the FFT order below, which is 15.
    constexpr size_t n = 32768;
    auto p = colourOnly();
    p.warmth = 100.0f;
    p.drive = 100.0f;
    p.character = character;

    kelu::Engine engine;
    engine.prepare (rate, 512, p);
    const auto sine = kelutest::sine (24000 + (int) n, 9000.0, rate, amplitude);
    const auto out = kelutest::processInBlocks (kelutest::makeBuffer ({ sine, sine }), 512,
                                                [&] (auto& b) { engine.process (b, p); });

    juce::dsp::FFT fft (15);
    // The transform works in place and needs twice as many floats as there are input samples.
    std::vector<float> data (2 * n, 0.0f);
    for (size_t i = 0; i < n; ++i)
    {
        const double t = kelu::twoPi * (double) i / (double) (n - 1);
        // This window's side lobes lie around -92 dB, under the -80 dB limit, so leakage from the
        // tone is not taken for an alias.
        const double w = 0.35875 - 0.48829 * std::cos (t) + 0.14128 * std::cos (2 * t) - 0.01168 * std::cos (3 * t);
        data[i] = (float) w * out.getSample (0, 24000 + (int) i);
    }
    fft.performFrequencyOnlyForwardTransform (data.data());

    // Both tones fall exactly on a bin: 9000 * 32768 / 48000 = 6144, and 18 kHz is bin 12288.
    const auto binOf = [&] (double hz) { return (double) std::lround (hz * (double) n / rate); };
    const float fundamental = data[(size_t) binOf (9000.0)];
    float worst = 0.0f;
    // Starting at bin 10 skips DC and the window's spread around it. Leaving out fewer than 12
    // bins, about 17.6 Hz, on either side of the tone and of 18 kHz clears their main lobes. The
    // third harmonic, at 27 kHz, is already above half the rate, so any trace of it counts as an
    // alias.
    for (size_t b = 10; b < n / 2; ++b)
        if (std::abs ((double) b - binOf (9000.0)) >= 12 && std::abs ((double) b - binOf (18000.0)) >= 12)
            worst = std::max (worst, data[b]);
    return 20.0 * std::log10 (worst / fundamental);
}

TEST (Colour, AliasingStaysBelowMinus80dB)
{
    struct Case
    {
        int character;
        float amplitude;
    };
    for (const auto c : { Case { 0, 0.25f }, Case { 0, 0.1f }, Case { 1, 0.1f }, Case { 2, 0.1f }, Case { 2, 0.5f } })
    {
        const double db = largestAliasDb (c.character, c.amplitude);
        std::cout << "[ alias    ] character " << c.character << ", sine " << 20.0 * std::log10 (c.amplitude)
                  << " dBFS: largest other component " << db << " dB\n";
        EXPECT_LT (db, -80.0) << c.character << " " << c.amplitude;
    }
}

// Drive focus on a sharp attack: +100 lets the drive recede on the attack, -100 drives
// only the attack. The layer is isolated as the difference from the same run without drive.
TEST (Colour, DriveFocusSteersTheDriveBetweenAttackAndBody)
{
    constexpr double rate = 48000.0;
    const int onset = 24000;
    std::vector<float> burst (48000, 0.0f);
    // The phase is counted from the onset, so the burst starts at zero and has no click of its
    // own.
    for (int i = onset; i < (int) burst.size(); ++i)
        burst[(size_t) i] = 0.8f * (float) std::sin (kelu::twoPi * 150.0 * (i - onset) / rate);

    const auto layerEnergy = [&] (float focus) {
        auto p = colourOnly();
        p.warmth = 100.0f;
        p.drive = 100.0f;
        p.driveFocus = focus;
        // Only the drive differs between the two runs, so whatever else the chain does to the
        // burst cancels in the difference.
        auto clean = p;
        clean.drive = 0.0f;

        std::vector<std::vector<float>> outs;
        int latency = 0;
        // The order matters: outs[0] is the driven run and outs[1] the clean one.
        for (const auto& q : { p, clean })
        {
            kelu::Engine engine;
            engine.prepare (rate, 256, q);
            latency = engine.getLatency();
            const auto out = kelutest::processInBlocks (kelutest::makeBuffer ({ burst, burst }), 256,
                                                        [&] (auto& b) { engine.process (b, q); });
            outs.emplace_back (out.getReadPointer (0), out.getReadPointer (0) + out.getNumSamples());
        }
        const auto energy = [&] (int from, int to) {
            double e = 0.0;
            for (int i = from; i < to; ++i)
            {
                // The windows are given in input time, so the latency is added to find the same
                // moment in the output.
                const double d = outs[0][(size_t) (i + latency)] - outs[1][(size_t) (i + latency)];
                e += d * d;
            }
            return e;
        };
        // The attack is the first 10 ms, one and a half cycles of 150 Hz. The body runs from 200
        // to 400 ms after the onset, when the attack has long passed.
        return std::pair<double, double> { energy (onset, onset + 480), energy (onset + 9600, onset + 19200) };
    };

    const auto [attack0, body0] = layerEnergy (0.0f);
    const auto [attackPlus, bodyPlus] = layerEnergy (100.0f);
    const auto [attackMinus, bodyMinus] = layerEnergy (-100.0f);

    // The limits are ratios to the run with focus 0, so they do not depend on the absolute drive
    // level. The body limit of 0.05 is an energy ratio, about -13 dB.
    EXPECT_LT (attackPlus, 0.5 * attack0);
    EXPECT_GT (bodyPlus, 0.8 * body0);
    EXPECT_GT (attackMinus, 0.2 * attack0);
    EXPECT_LT (bodyMinus, 0.05 * body0);
}

struct EqCase
{
    const char* what;
    float warmth, tone, lowGain, midGain, midFreq, highGain;
    double hz, expectedDb, tolerance;
};

TEST (Colour, EqualiserAndToneTilt)
{
    // Warmth scales the gains through its shaped amount: 50 becomes 0.75, so a mid gain of 8 dB
    // measures 8 * 0.75 = 6 dB. Full tone tilts the ends by 6 dB in opposite directions.
    const EqCase cases[] = {
        { "low shelf", 100, 0, 6, 0, 1500, 0, 30.0, 6.0, 0.3 },
        { "high shelf", 100, 0, 0, 0, 1500, -9, 18000.0, -9.0, 0.5 },
        { "mid peak", 100, 0, 0, 8, 1000, 0, 1000.0, 8.0, 0.05 },
        { "scaled by warmth", 50, 0, 0, 8, 1000, 0, 1000.0, 6.0, 0.05 },
        { "tone up, highs", 100, 100, 0, 0, 1500, 0, 18000.0, 6.0, 0.5 },
        { "tone up, lows", 100, 100, 0, 0, 1500, 0, 30.0, -6.0, 0.3 },
        { "tone down, highs", 100, -100, 0, 0, 1500, 0, 18000.0, -6.0, 0.5 },
    };

    for (const auto& c : cases)
    {
        kelu::Parameters p = colourOnly();
        p.warmth = c.warmth;
        p.tone = c.tone;
        p.lowGain = c.lowGain;
        p.midGain = c.midGain;
        p.midFreq = c.midFreq;
        p.highGain = c.highGain;
        p.drive = 0.0f;

        kelu::Engine engine;
        engine.prepare (48000.0, 512, p);
        const auto sine = kelutest::sine (96000, c.hz, 48000.0, 0.1f);
        const auto out = kelutest::processInBlocks (kelutest::makeBuffer ({ sine, sine }), 512,
                                                    [&] (auto& b) { engine.process (b, p); });
        // The second half of a two-second sine is measured, after the filters have settled. One
        // second holds a whole number of cycles at each test frequency, so the RMS is the
        // amplitude over the square root of 2.
        const double gain = out.getRMSLevel (0, 48000, 48000) / (0.1 / std::sqrt (2.0));
        EXPECT_NEAR (20.0 * std::log10 (gain), c.expectedDb, c.tolerance) << c.what;
        // The computed response must meet the same figure and tolerance as the processed audio, so
        // a change to the filters has to reach both.
        EXPECT_NEAR (kelu::Engine::colourResponseDb (p, (float) c.hz), c.expectedDb, c.tolerance) << c.what;
    }
}

TEST (ColourCurves, EdgeCases)
{
    kelu::Parameters p;
    p.warmth = 100.0f;
    p.drive = 0.0f;
    // With no drive the curve must return its input exactly, not merely close to it. The same
    // holds below for full drive without warmth.
    for (float x : { -1.0f, -0.3f, 0.0f, 0.2f, 1.0f })
        EXPECT_EQ (kelu::Engine::saturationTransfer (p, x), x);
    p.drive = 100.0f;
    p.warmth = 0.0f;
    for (float x : { -1.0f, -0.3f, 0.0f, 0.2f, 1.0f })
        EXPECT_EQ (kelu::Engine::saturationTransfer (p, x), x);

    p.warmth = 100.0f;
    EXPECT_LT (std::abs (kelu::Engine::saturationTransfer (p, 1.0f)), 1.0f); // it compresses
    // Inputs beyond full scale are held at the edge of the curve, so 5 gives the same result as 1.
    EXPECT_EQ (kelu::Engine::saturationTransfer (p, 5.0f), kelu::Engine::saturationTransfer (p, 1.0f));
    EXPECT_TRUE (std::isfinite (kelu::Engine::saturationTransfer (p, std::nanf (""))));

    kelu::Parameters flat;
    flat.warmth = 100.0f;
    flat.midGain = 0.0f;
    // Exactly 0 dB is required, also at 10 Hz and 30 kHz, outside the 20 Hz to 20 kHz span used
    // below.
    for (float hz : { 10.0f, 20.0f, 440.0f, 5000.0f, 20000.0f, 30000.0f })
        EXPECT_EQ (kelu::Engine::colourResponseDb (flat, hz), 0.0f) << hz;

    flat.tone = 100.0f;
    EXPECT_NEAR (kelu::Engine::colourResponseDb (flat, 20000.0f), 6.0f, 0.2f);
    EXPECT_NEAR (kelu::Engine::colourResponseDb (flat, 20.0f), -6.0f, 0.2f);

    // The tilt is taken out again so that the next check sees the air boost alone.
    flat.tone = 0.0f;
    flat.air = 100.0f;
    EXPECT_NEAR (kelu::Engine::colourResponseDb (flat, 20000.0f), 9.0f, 0.6f);
    // An infinite gain must not reach the result as infinity or NaN.
    flat.lowGain = std::numeric_limits<float>::infinity();
    EXPECT_TRUE (std::isfinite (kelu::Engine::colourResponseDb (flat, 100.0f)));
}

// The curves take warmth and tone through the same laws as the engine's smoothed controls, at
// the ends of the ranges, beyond them and for non-finite values alike.
TEST (ColourCurves, ShapeWarmthAndToneAsTheEngineDoes)
{
    const float inf = std::numeric_limits<float>::infinity();
    for (const float value : { 0.0f, 1.0f, 35.0f, 50.0f, 99.0f, 100.0f, -20.0f, 250.0f, inf, -inf, std::nanf ("") })
    {
        kelu::Parameters p;
        p.warmth = value;
        p.tone = value;
        const auto f = kelutest::frameFor (p);
        EXPECT_EQ (f.warmthAmount, kelu::law::warmthAmount (value)) << value;
        // NaN never equals itself, so for the non-finite inputs this equality also shows that the
        // law returns an ordinary number.
        EXPECT_EQ (f.tone, kelu::law::toneAmount (value)) << value;
    }
    EXPECT_EQ (kelu::law::warmthAmount (50.0f), 0.75f);
    EXPECT_EQ (kelu::law::warmthAmount (std::nanf ("")), 0.0f);
    EXPECT_EQ (kelu::law::warmthAmount (250.0f), 1.0f);
    EXPECT_EQ (kelu::law::toneAmount (-250.0f), -1.0f);
}

// After a loud passage, silence produces no subnormal samples.
TEST (Colour, SilenceAfterLoudSignalHasNoSubnormals)
{
    kelu::Parameters p;
    p.warmth = 100.0f;
    p.drive = 100.0f;
    p.air = 100.0f;
    kelu::Engine engine;
    engine.prepare (48000.0, 512, p);
    // The noise goes in as one block of 24000 samples, far over the prepared 512, and leaves the
    // filters and delays full.
    auto loud = kelutest::makeBuffer ({ kelutest::noise (24000, 1.0f, 1), kelutest::noise (24000, 1.0f, 2) });
    engine.process (loud, p);
    juce::AudioBuffer<float> silence (2, 96000);
    silence.clear();
    // Two seconds of silence give recursive filters time to decay through the subnormal range,
    // where arithmetic can become very slow, unless tiny values are flushed to zero.
    const auto out = kelutest::processInBlocks (silence, 512, [&] (auto& b) { engine.process (b, p); });
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_NE (std::fpclassify (out.getSample (ch, i)), FP_SUBNORMAL) << i;
}

} // namespace
