// The contract every stage of the main chain shares: neutral at zero warmth, repeatable after
// reset, and usable at any supported rate.
#include <gtest/gtest.h>

#include "KeluDSP.h"
#include "support/EngineRun.h"
#include "support/Signals.h"

using kelutest::frameFor;

namespace
{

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
    // Runs the stage over a stereo signal with the frame, returning the outputs.
    std::vector<kelu::Stereo> run (Stage& stage, const kelu::Frame& f, int n, uint32_t seed)
    {
        const auto left = kelutest::noise (n, 0.7f, seed), right = kelutest::noise (n, 0.7f, seed + 1);
        const auto dry = kelutest::noise (n, 0.5f, seed + 2);
        std::vector<kelu::Stereo> out ((size_t) n);
        kelu::BlockMeters meters;
        for (int i = 0; i < n; ++i)
        {
            if (i % 16 == 0)
                stage.update (f);
            kelu::ChainTaps taps;
            taps.equalised = { left[(size_t) i] * 1.1f, right[(size_t) i] * 0.9f };
            taps.dry = { dry[(size_t) i], -dry[(size_t) i] };
            taps.wet = f.mix * (1.0f - f.bypass);
            kelu::Stereo io { left[(size_t) i], right[(size_t) i] };
            stage.process (f, io, taps, meters);
            out[(size_t) i] = io;
        }
        return out;
    }

    std::array<kelu::Biquad, kelu::section::count> sections {};
    kelu::XorShift random;
    kelu::StageResources resources { sections.data(), &random };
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
        TypeParam stage (this->resources);
        stage.prepare (rate);
        stage.reset();
        const auto out = this->run (stage, f, 4000, 21);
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
    TypeParam stage (this->resources);
    stage.prepare (48000.0);
    stage.reset();
    this->random = {};
    const auto first = this->run (stage, f, 3000, 5);

    stage.reset();
    this->random = {};
    const auto second = this->run (stage, f, 3000, 5);
    for (size_t i = 0; i < first.size(); ++i)
    {
        ASSERT_EQ (first[i].left, second[i].left) << i;
        ASSERT_EQ (first[i].right, second[i].right) << i;
        ASSERT_TRUE (std::isfinite (first[i].left) && std::isfinite (first[i].right)) << i;
    }
}

} // namespace
