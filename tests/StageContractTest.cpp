// The contract every stage of the main chain shares: neutral at zero warmth, repeatable after
// reset, and usable at any supported rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>

#include "KeluDSP.h"
#include "support/EngineRun.h"
#include "support/Signals.h"

using kelutest::frameFor;

namespace
{

// Strong settings across the chain. With warmth alone turned to 0 they show that warmth, and not a
// control at rest, makes a stage pass its input.
kelu::Parameters busy()
{
    kelu::Parameters p;
    p.warmth = 100.0f;
    p.tone = 40.0f;
    p.drive = 80.0f;
    p.lowGain = 5.0f;
    p.highGain = -4.0f;
    p.compression = 100.0f;
    p.threshold = -30.0f;
    p.makeup = 4.0f;
    p.ott = 100.0f;
    p.resonance = 100.0f;
    p.resSensitivity = 90.0f;
    p.air = 100.0f;
    p.width = 150.0f;
    p.noise = 100.0f;
    p.ceiling = -6.0f;
    p.gainMatch = true;
    return p;
}

template <typename Stage>
class ChainStage : public ::testing::Test
{
protected:
    // The stage under test; the hiss draws from the fixture's generator.
    Stage make()
    {
        // A stage that can be built from a generator gets the fixture's by reference, so a test
        // can restart its noise by assigning to random.
        if constexpr (std::is_constructible_v<Stage, kelu::XorShift&>)
            return Stage { random };
        else
            return Stage {};
    }

    // Runs the stage over a stereo signal with the frame, in chunks of 77 samples whose
    // coefficient updates fall every 16 samples across the chunks, as the engine runs them;
    // returns the outputs.
    std::vector<kelu::Stereo> run (Stage& stage, const kelu::Frame& f, int n, uint32_t seed)
    {
        const auto left = kelutest::noise (n, 0.7f, seed), right = kelutest::noise (n, 0.7f, seed + 1);
        const auto dryNoise = kelutest::noise (n, 0.5f, seed + 2);
        std::vector<kelu::Stereo> signal ((size_t) n), equalised ((size_t) n), dry ((size_t) n);
        for (size_t i = 0; i < signal.size(); ++i)
        {
            signal[i] = { left[i], right[i] };
            // The three inputs differ from one another, so a stage that passed on the equalised or
            // the dry signal in place of its own would be noticed.
            equalised[i] = { left[i] * 1.1f, right[i] * 0.9f };
            dry[i] = { dryNoise[i], -dryNoise[i] };
        }
        const std::vector<kelu::Frame> frames ((size_t) n, f);
        std::vector<float> compGains ((size_t) n, 1.0f), wets ((size_t) n, f.mix * (1.0f - f.bypass));

        kelu::BlockMeters meters;
        constexpr int chunk = 77;
        for (int start = 0; start < n; start += chunk)
        {
            const size_t at = (size_t) start;
            // The offset is the distance to the next multiple of 16, counted from the start of the
            // run: the chunk at 77 gets 3, because 77 + 3 = 80, and the chunk at 0 gets 0 through
            // the outer remainder.
            const kelu::ChainBlock block { frames.data() + at, signal.data() + at, equalised.data() + at, dry.data() + at,
                                           compGains.data() + at, wets.data() + at, (16 - start % 16) % 16, meters };
            // Stages work in place on signal. The last chunk is shorter: of 4000 samples, 51
            // chunks take 3927 and leave 73.
            stage.processBlock (block, std::min (chunk, n - start));
        }
        return signal;
    }

    kelu::XorShift random;
};

using ChainStages = ::testing::Types<kelu::Equaliser, kelu::Compressor, kelu::Multiband, kelu::ResonanceSuppressor,
                                     kelu::AirShelf, kelu::StereoWidth, kelu::Hiss, kelu::LoudnessMatch,
                                     kelu::SafetyCeiling>;
TYPED_TEST_SUITE (ChainStage, ChainStages);

TYPED_TEST (ChainStage, PassesItsInputUnchangedAtZeroWarmth)
{
    auto neutral = busy();
    neutral.warmth = 0.0f;
    const auto f = frameFor (neutral);

    for (double rate : { 8000.0, 44100.0, 192000.0 })
    {
        auto stage = this->make();
        stage.prepare (rate);
        stage.reset();
        const auto out = this->run (stage, f, 4000, 21);
        // run makes its channels from the seed and the one after it, so 21 and 22 yield the very
        // same input here.
        const auto left = kelutest::noise (4000, 0.7f, 21), right = kelutest::noise (4000, 0.7f, 22);
        for (size_t i = 0; i < out.size(); ++i)
        {
            ASSERT_EQ (out[i].left, left[i]) << rate << " Hz, sample " << i;
            ASSERT_EQ (out[i].right, right[i]) << rate << " Hz, sample " << i;
        }
    }
}

TYPED_TEST (ChainStage, ResetRepeatsTheSameOutput)
{
    const auto f = frameFor (busy());
    auto stage = this->make();
    stage.prepare (48000.0);
    stage.reset();
    // The generator belongs to the fixture, so the stage's reset is not relied on to rewind it; it
    // is set back by hand before each run so that both draw the same noise.
    this->random = {};
    const auto first = this->run (stage, f, 3000, 5);

    stage.reset();
    this->random = {};
    const auto second = this->run (stage, f, 3000, 5);
    for (size_t i = 0; i < first.size(); ++i)
    {
        ASSERT_EQ (first[i].left, second[i].left) << i;
        ASSERT_EQ (first[i].right, second[i].right) << i;
        // Two equal infinities would pass the comparisons above, so finiteness needs its own
        // check.
        ASSERT_TRUE (std::isfinite (first[i].left) && std::isfinite (first[i].right)) << i;
    }
}

} // namespace
