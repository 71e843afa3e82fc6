// The dynamics stages at their neutral settings change nothing, driven alone and inside the engine.
#include <gtest/gtest.h>

#include <vector>

#include "KeluDSP.h"
#include "support/DynamicsFixture.h"
#include "support/EngineRun.h"
#include "support/Signals.h"

using kelutest::Dynamics;
using kelutest::frameFor;
using kelutest::lookahead;
using kelutest::makeBuffer;
using kelutest::neutral;
using kelutest::noise;
using kelutest::rate;
using kelutest::sine;
using kelutest::useAll;
using kelutest::useCompressor;
using kelutest::useMultiband;
using kelutest::useResonance;

namespace
{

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
    kelu::Parameters active = neutral();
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
        auto p = neutral();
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

} // namespace
