// The dynamics section inside the engine: the lookahead, the order of the stages, their meters
// and scope values.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "KeluDSP.h"
#include "support/DynamicsFixture.h"
#include "support/Signals.h"

using kelutest::dbToGain;
using kelutest::Dynamics;
using kelutest::gainToDb;
using kelutest::lookahead;
using kelutest::makeBuffer;
using kelutest::neutral;
using kelutest::noise;
using kelutest::rate;
using kelutest::sine;

namespace
{

// A step from a level just under the threshold to 12 dB over it, ratio 4, full amount: the
// output starts to drop exactly one lookahead before the step reaches it, and the
// reduction settles at 9 dB.
TEST (DynamicsInEngine, CompressorActsOneLookaheadAheadOfTheStep)
{
    auto p = neutral();
    p.compression = 100.0f;
    p.ratio = 4.0f;
    p.threshold = -20.0f;
    p.attack = 0.5f; // the first sample over the bed already crosses the threshold
    p.makeup = 0.0f;

    kelu::Engine engine;
    engine.prepare (rate, 512, p);
    kelu::VisualData visual;
    engine.setVisualData (&visual);
    const int latency = engine.getLatency(), ahead = engine.getLookahead();
    ASSERT_EQ (ahead, lookahead);

    const int stepAt = 9600, n = stepAt + 48000;
    const float bed = dbToGain (-21.0f), loud = dbToGain (-8.0f);
    std::vector<float> signal ((size_t) n, bed);
    std::fill (signal.begin() + stepAt, signal.end(), loud);
    const auto out = kelutest::processInBlocks (makeBuffer ({ signal, signal }), 512,
                                                [&] (auto& b) { engine.process (b, p); });

    const int arrives = stepAt + latency;
    for (int i = latency; i < arrives - ahead; ++i)
        ASSERT_EQ (out.getSample (0, i), bed) << "sample " << i << " is reduced before the detector sees the step";
    for (int i = arrives - ahead; i < arrives; ++i)
        ASSERT_LT (out.getSample (0, i), bed) << "sample " << i << " is not yet reduced";
    EXPECT_GT (out.getSample (0, arrives), bed);

    EXPECT_NEAR (gainToDb (out.getSample (0, n - 1) / loud), -9.0f, 0.01f);
    EXPECT_NEAR (gainToDb (out.getSample (1, n - 1) / loud), -9.0f, 0.01f);
    EXPECT_NEAR (engine.maxReductionDb, 9.0f, 0.01f);
    EXPECT_NEAR (visual.compReductionDb, 9.0f, 0.01f);
    EXPECT_NEAR (visual.compLevelDb, -8.0f, 0.01f);
}

// With everything around it neutral, the engine runs compressor, multiband and resonance
// suppressor in that order on the lookahead signal: its output, its block meters and its scope
// values match the three stages driven by hand with the engine's delays.
TEST (DynamicsInEngine, RunsTheStagesInOrderAndPublishesTheirMetersAndScopeValues)
{
    auto p = neutral();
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
    const int oversamplerDelay = engine.getOversamplerLatency(), lookaheadDelay = engine.getLookahead();
    const int tapeDelay = engine.getTapeDelay();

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

    // The chain pass's sample i sees the input delayed by the oversampler's latency (the
    // equalised signal, the equaliser being neutral) and the dynamics act on that delayed by
    // the lookahead; the tape delays it once more before the output.
    auto input = [] (const std::vector<float>& s, int i) { return i >= 0 && i < (int) s.size() ? s[(size_t) i] : 0.0f; };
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
            const kelu::Stereo equalised { input (left, i - oversamplerDelay), input (right, i - oversamplerDelay) };
            const kelu::Stereo delayed { input (left, i - oversamplerDelay - lookaheadDelay),
                                         input (right, i - oversamplerDelay - lookaheadDelay) };
            expected[(size_t) i] = replica.step (delayed, equalised);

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

    for (int i = tapeDelay; i < n; ++i)
    {
        ASSERT_NEAR (buffer.getSample (0, i), expected[(size_t) (i - tapeDelay)].left, 1.0e-6f) << "sample " << i;
        ASSERT_NEAR (buffer.getSample (1, i), expected[(size_t) (i - tapeDelay)].right, 1.0e-6f) << "sample " << i;
    }
}

} // namespace
