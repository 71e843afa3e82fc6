// The dynamics section: the lookahead compressor, the three-band upward and downward
// compressor and the resonance suppressor, on their own and inside the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "KeluDSP.h"
#include "support/Signals.h"

using kelutest::makeBuffer;
using kelutest::noise;
using kelutest::sine;

namespace
{

constexpr double rate = 48000.0;
constexpr int lookahead = 480; // 10 ms at 48 kHz

float dbToGain (float db) { return std::pow (10.0f, db / 20.0f); }
float gainToDb (float g) { return 20.0f * std::log10 (g); }

// Every module outside the dynamics section at its neutral setting, at full warmth, with the
// three dynamics stages off.
kelu::Parameters neutralChain()
{
    kelu::Parameters p;
    p.warmth = 100.0f;
    p.motion = false;
    p.noise = 0.0f;
    p.width = 100.0f;
    p.safety = false;
    p.gainMatch = false;
    p.midGain = 0.0f;
    p.drive = 0.0f;
    p.air = 0.0f;
    p.compression = 0.0f;
    p.ott = 0.0f;
    p.resonance = 0.0f;
    return p;
}

// A frame as the engine smooths it for a snapshot.
kelu::Frame frameFor (const kelu::Parameters& p)
{
    kelu::Engine engine;
    engine.prepare (rate, 16, p);
    return engine.targetFrame();
}

enum Uses
{
    useCompressor = 1,
    useMultiband = 2,
    useResonance = 4,
    useAll = 7
};

// The three stages on their own sections, driven as pass C drives them: coefficients follow
// the frame every 16 samples, io is the delayed signal and taps.equalised the undelayed one.
struct Dynamics
{
    explicit Dynamics (const kelu::Frame& f, int stages = useAll, double sampleRate = rate)
        : frame (f), uses (stages)
    {
        compressor.prepare (sampleRate);
        multiband.prepare (sampleRate);
        resonance.prepare (sampleRate);
        compressor.reset();
        multiband.reset();
        resonance.reset();
    }

    kelu::Stereo step (kelu::Stereo io, kelu::Stereo equalised, float gainIn = 1.0f)
    {
        if (count++ % 16 == 0)
        {
            compressor.update (frame);
            multiband.update (frame);
            resonance.update (frame);
        }

        kelu::ChainTaps taps;
        taps.equalised = equalised;
        taps.compGain = gainIn;
        if ((uses & useCompressor) != 0)
            compressor.process (frame, io, taps, meters);
        if ((uses & useMultiband) != 0)
            multiband.process (frame, io, taps, meters);
        if ((uses & useResonance) != 0)
            resonance.process (frame, io, taps, meters);
        compGain = taps.compGain;
        return io;
    }

    // The new frame's coefficients apply from the next sample.
    void setFrame (const kelu::Frame& f)
    {
        frame = f;
        count = 0;
    }

    std::array<kelu::Biquad, kelu::section::count> sections {};
    kelu::XorShift random;
    kelu::StageResources resources { sections.data(), &random };
    kelu::Compressor compressor { resources };
    kelu::Multiband multiband { resources };
    kelu::ResonanceSuppressor resonance { resources };
    kelu::Frame frame;
    int uses;
    int count = 0;
    kelu::BlockMeters meters;
    float compGain = 1.0f;
};

// At half the sample rate (+a, -a, +a, ...) each one-pole low-pass settles to +-a c / (2 - c),
// so every band carries a constant power: an exact probe of a band's level.
double midBandShareAtNyquist()
{
    const double low = kelu::cornerCoefficient (180.0, rate), high = kelu::cornerCoefficient (2500.0, rate);
    return high / (2.0 - high) - low / (2.0 - low);
}

float nyquist (int i, float amplitude) { return (i & 1) != 0 ? -amplitude : amplitude; }

//==============================================================================
// Neutral settings

struct NeutralCase
{
    const char* what;
    void (*set) (kelu::Parameters&);
    int neutral; // the stages this setting takes out of the chain
};

const NeutralCase neutralCases[] = {
    { "compression 0", [] (kelu::Parameters& p) { p.compression = 0.0f; p.makeup = 12.0f; p.ratio = 12.0f; p.threshold = -48.0f; p.attack = 0.5f; }, useCompressor },
    { "ratio 1 without makeup", [] (kelu::Parameters& p) { p.ratio = 1.0f; p.makeup = 0.0f; }, useCompressor },
    { "ott 0", [] (kelu::Parameters& p) { p.ott = 0.0f; p.ottUp = 100.0f; p.ottTime = 20.0f; }, useMultiband },
    { "every band depth 0", [] (kelu::Parameters& p) { p.ottLow = p.ottMid = p.ottHigh = 0.0f; }, useMultiband },
    { "resonance 0", [] (kelu::Parameters& p) { p.resonance = 0.0f; p.resSensitivity = 100.0f; p.resMaxCut = 12.0f; p.resAttack = 1.0f; }, useResonance },
    { "range 0", [] (kelu::Parameters& p) { p.resMaxCut = 0.0f; p.resSensitivity = 100.0f; }, useResonance },
    { "warmth 0", [] (kelu::Parameters& p) { p.warmth = 0.0f; }, useAll },
};

// A stage at its neutral setting leaves the chain bit for bit as if it were not there: the
// compressor hands the multiband a gain of exactly 1, the multiband's bands add back to its
// input, the resonance cuts stay the identity.
TEST (DynamicsChain, ANeutralStageLeavesTheChainAsIfItWereAbsent)
{
    kelu::Parameters active = neutralChain();
    active.compression = 100.0f;
    active.threshold = -30.0f;
    active.ratio = 4.0f;
    active.makeup = 4.0f;
    active.attack = 1.0f;
    active.ott = 100.0f;
    active.ottUp = 80.0f;
    active.resonance = 100.0f;
    active.resFocus = 1500.0f;
    active.resSensitivity = 80.0f;
    active.resMaxCut = 10.0f;

    // Quiet (lifted by the multiband), then loud noise with a tone at the focus.
    constexpr int n = 24000;
    const auto nl = noise (n, 1.0f, 41), nr = noise (n, 1.0f, 42);
    const auto tone = sine (n, 1500.0, rate, 1.0f);
    std::vector<kelu::Stereo> q ((size_t) n);
    for (size_t i = 0; i < q.size(); ++i)
    {
        const float level = i < q.size() / 3 ? 0.004f : 0.3f;
        q[i] = { level * (nl[i] + tone[i]), level * (nr[i] - 0.5f * tone[i]) };
    }

    for (const auto& c : neutralCases)
    {
        auto p = active;
        c.set (p);
        const auto f = frameFor (p);
        Dynamics whole (f), without (f, useAll & ~c.neutral);

        for (int i = 0; i < n; ++i)
        {
            const kelu::Stereo delayed = i >= lookahead ? q[(size_t) (i - lookahead)] : kelu::Stereo {};
            const auto a = whole.step (delayed, q[(size_t) i]);
            const auto b = without.step (delayed, q[(size_t) i]);
            ASSERT_EQ (a.left, b.left) << c.what << ", sample " << i;
            ASSERT_EQ (a.right, b.right) << c.what << ", sample " << i;
            if ((c.neutral & useCompressor) != 0)
            {
                ASSERT_EQ (whole.compGain, 1.0f) << c.what << ", sample " << i;
            }
        }
    }
}

// Inside the engine, with everything else neutral, dynamics that are switched off or set so
// that they change nothing pass the input through as a pure delay of the latency.
TEST (DynamicsInEngine, NeutralDynamicsAreAPureDelay)
{
    struct Case
    {
        const char* what;
        void (*set) (kelu::Parameters&);
    };
    const Case cases[] = {
        { "amounts 0, other controls at their extremes",
          [] (kelu::Parameters& p) {
              p.threshold = -48.0f; p.ratio = 12.0f; p.makeup = 12.0f; p.attack = 0.5f; p.release = 20.0f;
              p.ottUp = 100.0f; p.ottTime = 20.0f;
              p.resSensitivity = 100.0f; p.resMaxCut = 12.0f; p.resAttack = 1.0f; } },
        { "on, but ratio 1 without makeup, band depths 0 and range 0",
          [] (kelu::Parameters& p) {
              p.compression = 100.0f; p.ratio = 1.0f; p.makeup = 0.0f; p.threshold = -48.0f;
              p.ott = 100.0f; p.ottUp = 100.0f; p.ottLow = p.ottMid = p.ottHigh = 0.0f;
              p.resonance = 100.0f; p.resSensitivity = 100.0f; p.resMaxCut = 0.0f; } },
    };

    // The same signal on both channels, so that the width stage at 100 % is exact as well.
    std::vector<float> signal = noise (20000, 0.8f, 5);
    for (size_t i = 0; i < 6000; ++i)
        signal[i] *= 0.005f;
    const auto in = makeBuffer ({ signal, signal });

    for (const auto& c : cases)
    {
        auto p = neutralChain();
        c.set (p);
        kelu::Engine engine;
        engine.prepare (rate, 512, p);
        const auto out = kelutest::processInBlocks (in, 512, [&] (auto& b) {
            engine.process (b, p);
            EXPECT_EQ (engine.maxReductionDb, 0.0f) << c.what;
            EXPECT_EQ (engine.maxResCutDb, 0.0f) << c.what;
        });

        EXPECT_EQ (kelutest::maxDelayedDifference (in, out, engine.getLatency(), 0), 0.0f) << c.what;
    }
}

//==============================================================================
// Compressor

struct StaticCase
{
    float ratio, compression, warmth, makeup, overDb;
    float reductionDb, gainDb;
};

// After settling on a steady level the reduction is the hard-knee curve scaled by the amount,
// and the makeup is scaled by the amount too. The detector reads the taps, the gain lands on io.
TEST (Compressor, SettlesOnTheHardKneeCurveScaledByTheAmount)
{
    const float amountAtHalfWarmth = std::sqrt (0.75f); // warmth 50 is shaped to 0.75
    const StaticCase cases[] = {
        { 4.0f, 100.0f, 100.0f, 0.0f, 12.0f, 9.0f, -9.0f },
        { 2.0f, 100.0f, 100.0f, 0.0f, 12.0f, 6.0f, -6.0f },
        { 12.0f, 100.0f, 100.0f, 3.0f, 24.0f, 22.0f, -19.0f },
        { 4.0f, 25.0f, 100.0f, 0.0f, 12.0f, 4.5f, -4.5f }, // amount sqrt(0.25)
        { 2.0f, 100.0f, 50.0f, 0.0f, 12.0f, 6.0f * amountAtHalfWarmth, -6.0f * amountAtHalfWarmth },
        { 4.0f, 100.0f, 100.0f, 0.0f, -6.0f, 0.0f, 0.0f },   // below the threshold
        { 1.0f, 100.0f, 100.0f, 6.0f, 12.0f, 0.0f, 6.0f },   // ratio 1: makeup only
        { 1.0f, 25.0f, 100.0f, 6.0f, 12.0f, 0.0f, 3.0f },    // makeup scaled by the amount
        { 1.0f, 100.0f, 100.0f, -6.0f, 12.0f, 0.0f, -6.0f },
    };

    for (const auto& c : cases)
    {
        auto p = neutralChain();
        p.compression = c.compression;
        p.warmth = c.warmth;
        p.ratio = c.ratio;
        p.makeup = c.makeup;
        p.threshold = -20.0f;
        p.attack = 1.0f;
        Dynamics d (frameFor (p), useCompressor);

        const float level = dbToGain (-20.0f + c.overDb);
        kelu::Stereo out;
        for (int i = 0; i < 48000; ++i)
            out = d.step ({ 0.25f, -0.5f }, { -0.5f * level, level });

        const std::string what = "ratio " + std::to_string (c.ratio) + ", amount " + std::to_string (c.compression)
                               + ", warmth " + std::to_string (c.warmth) + ", makeup " + std::to_string (c.makeup);
        EXPECT_NEAR (d.compressor.reductionDb(), c.reductionDb, 0.01f) << what;
        EXPECT_NEAR (d.compressor.levelDb(), -20.0f + c.overDb, 0.01f) << what;
        EXPECT_NEAR (gainToDb (d.compGain), c.gainDb, 0.01f) << what;
        EXPECT_NEAR (out.left, 0.25f * dbToGain (c.gainDb), 1.0e-4f) << what;
        EXPECT_NEAR (out.right, -0.5f * dbToGain (c.gainDb), 2.0e-4f) << what;
        EXPECT_NEAR (d.meters.maxReductionDb, c.reductionDb, 0.01f) << what;
    }
}

// When the level falls away, the envelope releases (8.69 dB per time constant) and the
// reduction follows it one time constant behind: 9 dB of reduction is back under 1 dB after
// about 2.97 release time constants, whatever the release time.
TEST (Compressor, RecoversThroughTheEnvelopeAndTheReductionRelease)
{
    for (float releaseMs : { 50.0f, 200.0f })
    {
        auto p = neutralChain();
        p.compression = 100.0f;
        p.ratio = 4.0f;
        p.threshold = -20.0f;
        p.attack = 0.5f;
        p.release = releaseMs;
        Dynamics d (frameFor (p), useCompressor);

        const float loud = dbToGain (-8.0f);
        for (int i = 0; i < 48000; ++i)
            d.step ({}, { loud, loud });
        ASSERT_NEAR (d.compressor.reductionDb(), 9.0f, 0.01f);

        int samples = 0;
        while (d.compressor.reductionDb() >= 1.0f && samples < 1000000)
        {
            d.step ({}, {});
            ++samples;
        }
        const double timeConstants = samples / (releaseMs * 0.001 * rate);
        EXPECT_NEAR (timeConstants, 2.97, 0.03) << releaseMs << " ms";
    }
}

// A step from a level just under the threshold to 12 dB over it, ratio 4, full amount: the
// output starts to drop exactly one lookahead (h samples) before the step reaches it, and the
// reduction settles at 9 dB.
TEST (DynamicsInEngine, CompressorActsOneLookaheadAheadOfTheStep)
{
    auto p = neutralChain();
    p.compression = 100.0f;
    p.ratio = 4.0f;
    p.threshold = -20.0f;
    p.attack = 0.5f; // the first sample over the bed already crosses the threshold
    p.makeup = 0.0f;

    kelu::Engine engine;
    engine.prepare (rate, 512, p);
    kelu::VisualData visual;
    engine.setVisualData (&visual);
    const int latency = engine.getLatency(), h = engine.getLookahead();
    ASSERT_EQ (h, lookahead);

    const int stepAt = 9600, n = stepAt + 48000;
    const float bed = dbToGain (-21.0f), loud = dbToGain (-8.0f);
    std::vector<float> signal ((size_t) n, bed);
    std::fill (signal.begin() + stepAt, signal.end(), loud);
    const auto out = kelutest::processInBlocks (makeBuffer ({ signal, signal }), 512,
                                                [&] (auto& b) { engine.process (b, p); });

    const int arrives = stepAt + latency;
    for (int i = latency; i < arrives - h; ++i)
        ASSERT_EQ (out.getSample (0, i), bed) << "sample " << i << " is reduced before the detector sees the step";
    for (int i = arrives - h; i < arrives; ++i)
        ASSERT_LT (out.getSample (0, i), bed) << "sample " << i << " is not yet reduced";
    EXPECT_GT (out.getSample (0, arrives), bed);

    EXPECT_NEAR (gainToDb (out.getSample (0, n - 1) / loud), -9.0f, 0.01f);
    EXPECT_NEAR (gainToDb (out.getSample (1, n - 1) / loud), -9.0f, 0.01f);
    EXPECT_NEAR (engine.maxReductionDb, 9.0f, 0.01f);
    EXPECT_NEAR (visual.compReductionDb, 9.0f, 0.01f);
    EXPECT_NEAR (visual.compLevelDb, -8.0f, 0.01f);
}

//==============================================================================
// Multiband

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
        { -11.0f, 25.0f, 50.0f, 50.0f, 1.0f, -2.0f },      // amount 0.5, depth 0.5
        { -31.0f, 100.0f, 50.0f, 100.0f, 1.0f, 3.75f },    // 7.5 dB x upward 0.5
        { -31.0f, 100.0f, 100.0f, 60.0f, 0.5f, 4.5f },     // detector scaled by the compressor gain
        { -11.0f, 100.0f, 50.0f, 100.0f, 0.25f, -8.0f },
        { -56.0f, 100.0f, 100.0f, 100.0f, 1.0f, 18.0f },   // lift capped at 18 dB
        { -66.0f, 100.0f, 100.0f, 100.0f, 1.0f, 9.0f },    // gate half open
        { -75.0f, 100.0f, 100.0f, 100.0f, 1.0f, 0.0f },    // gate closed
    };

    const double share = midBandShareAtNyquist();
    for (const auto& c : cases)
    {
        auto p = neutralChain();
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
    auto p = neutralChain();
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
    auto p = neutralChain();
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
        auto p = neutralChain();
        p.ott = 100.0f;
        (band == 0 ? p.ottLow : band == 1 ? p.ottMid : p.ottHigh) = 0.0f;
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
        auto p = neutralChain();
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
        auto p = neutralChain();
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

//==============================================================================
// Resonance suppressor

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
        auto p = neutralChain();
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
        auto p = neutralChain();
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
        auto p = neutralChain();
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
            auto p = neutralChain();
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

//==============================================================================
// The section inside the engine

// With everything around it neutral, the engine runs compressor, multiband and resonance
// suppressor in that order on the lookahead signal: its output, its block meters and its scope
// values match the three stages driven by hand with the engine's delays.
TEST (DynamicsInEngine, RunsTheStagesInOrderAndPublishesTheirMetersAndScopeValues)
{
    auto p = neutralChain();
    p.compression = 70.0f;
    p.threshold = -26.0f;
    p.ratio = 3.0f;
    p.makeup = 3.0f;
    p.attack = 2.0f;
    p.release = 80.0f;
    p.ott = 80.0f;
    p.ottUp = 70.0f;
    p.ottTime = 60.0f;
    p.ottHigh = 70.0f;
    p.resonance = 100.0f;
    p.resFocus = 2000.0f;
    p.resSensitivity = 70.0f;
    p.resMaxCut = 9.0f;
    p.resAttack = 3.0f;
    p.resRelease = 60.0f;

    constexpr int blockSize = 512, n = 48000;
    kelu::Engine engine;
    engine.prepare (rate, blockSize, p);
    kelu::VisualData visual;
    engine.setVisualData (&visual);
    const int b = engine.getOversamplerLatency(), h = engine.getLookahead(), e = engine.getTapeDelay();

    // A quiet passage that the multiband lifts, then loud noise with a tone at the focus.
    const auto nl = noise (n, 1.0f, 31), nr = noise (n, 1.0f, 32);
    const auto tone = sine (n, 2000.0, rate, 1.0f);
    std::vector<float> left ((size_t) n), right ((size_t) n);
    for (size_t i = 0; i < left.size(); ++i)
    {
        const float level = i < left.size() / 3 ? 0.003f : 0.25f;
        left[i] = level * (nl[i] + 1.2f * tone[i]);
        right[i] = level * (nr[i] + 0.8f * tone[i]);
    }
    auto buffer = makeBuffer ({ left, right });

    // Pass C sample i sees x = the input delayed by b (= q, the equaliser being neutral) and
    // io = q delayed by h; the tape adds e more before the output.
    auto input = [n] (const std::vector<float>& s, int i) { return i >= 0 && i < n ? s[(size_t) i] : 0.0f; };
    Dynamics replica (engine.targetFrame());
    std::vector<kelu::Stereo> expected ((size_t) n);
    float maxLift = 0.0f;

    for (int start = 0; start < n; start += blockSize)
    {
        const int count = std::min (blockSize, n - start);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, count);
        engine.process (block, p);

        float maxReduction = 0.0f, maxCut = 0.0f;
        for (int i = start; i < start + count; ++i)
        {
            const kelu::Stereo q { input (left, i - b), input (right, i - b) };
            const kelu::Stereo delayed { input (left, i - b - h), input (right, i - b - h) };
            expected[(size_t) i] = replica.step (delayed, q);

            maxReduction = std::max (maxReduction, replica.compressor.reductionDb());
            for (int k = 0; k < 3; ++k)
            {
                maxReduction = std::max (maxReduction, -replica.multiband.bandGainDb (k));
                maxLift = std::max (maxLift, replica.multiband.bandGainDb (k));
            }
            for (int k = 0; k < 5; ++k)
                maxCut = std::max (maxCut, replica.resonance.cutDb (k));
        }

        ASSERT_FLOAT_EQ (engine.maxReductionDb, maxReduction) << "block at " << start;
        ASSERT_FLOAT_EQ (engine.maxResCutDb, maxCut) << "block at " << start;
        ASSERT_FLOAT_EQ (visual.compLevelDb, replica.compressor.levelDb()) << "block at " << start;
        ASSERT_FLOAT_EQ (visual.compReductionDb, replica.compressor.reductionDb()) << "block at " << start;
        for (int k = 0; k < 3; ++k)
        {
            ASSERT_FLOAT_EQ (visual.bandLevelDb[k], replica.multiband.bandLevelDb (k)) << "block at " << start;
            ASSERT_FLOAT_EQ (visual.bandGainDb[k], replica.multiband.bandGainDb (k)) << "block at " << start;
        }
        for (int k = 0; k < 5; ++k)
        {
            ASSERT_FLOAT_EQ (visual.resCutDb[k], replica.resonance.cutDb (k)) << "block at " << start;
            ASSERT_FLOAT_EQ (visual.resFreqHz[k], replica.resonance.bandHz (k)) << "block at " << start;
        }
    }

    // Everything was exercised: compression, lift, cuts.
    EXPECT_GT (replica.compressor.reductionDb(), 1.0f);
    EXPECT_GT (maxLift, 1.0f);
    EXPECT_GT (replica.meters.maxResCutDb, 1.0f);

    for (int i = e; i < n; ++i)
    {
        ASSERT_NEAR (buffer.getSample (0, i), expected[(size_t) (i - e)].left, 1.0e-6f) << "sample " << i;
        ASSERT_NEAR (buffer.getSample (1, i), expected[(size_t) (i - e)].right, 1.0e-6f) << "sample " << i;
    }
}

} // namespace
