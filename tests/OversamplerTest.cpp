// The engine's own 8x oversampler against the framework's (two channels, three half-band
// equiripple FIR stages, maximum quality, integer latency), on every kernel path: the same
// latency, and the same up-sampled and down-sampled signals. They agree to the bit: the engine's
// heavier settings amplify any rounding difference in the harmonic layer's signal far above
// the float noise floor, so the engine's output equals the framework-based one only then.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <juce_dsp/juce_dsp.h>

#include "Oversampler.h"
#include "support/Signals.h"

namespace
{

using kelu::halfband::Path;

constexpr int maxBlock = 512;
constexpr int length = 6000;

struct SignalCase
{
    const char* name;
    double hz; // a sine at this fraction of the rate; 0 for noise, < 0 for silence
};

// Full-scale noise, sines at the top of the pass band and just below half the rate, silence.
constexpr SignalCase signals[] = {
    { "noise", 0.0 },
    { "sine at 0.45 fs", 0.45 },
    { "sine at 0.499 fs", 0.499 },
    { "silence", -1.0 },
};
constexpr double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };
constexpr Path paths[] = { Path::scalar, Path::sse2, Path::avx2, Path::best };
constexpr const char* pathNames[] = { "scalar", "sse2", "avx2", "best" };

std::vector<std::vector<float>> makeSignal (const SignalCase& s, double rate)
{
    if (s.hz < 0.0)
        return { std::vector<float> (length), std::vector<float> (length) };
    if (s.hz == 0.0)
        return { kelutest::noise (length, 1.0f, 11u), kelutest::noise (length, 1.0f, 12u) };
    auto right = kelutest::sine (length + 7, s.hz * rate, rate, 1.0f);
    right.erase (right.begin(), right.begin() + 7); // a different phase on the right
    return { kelutest::sine (length, s.hz * rate, rate, 1.0f), right };
}

float peakDifference (const float* a, const float* b, int n)
{
    float peak = 0.0f;
    for (int i = 0; i < n; ++i)
        peak = std::max (peak, std::abs (a[i] - b[i]));
    return peak;
}

// Runs both oversamplers over the signal in random block sizes. Between up and down, the
// framework's up-sampled signal is bent by a curve that makes harmonics up to the top of the
// 8x band and handed to both, so that each direction is compared on its own. Returns the peak
// differences of the up-sampled and the down-sampled signals.
std::pair<float, float> runBoth (juce::dsp::Oversampling<float>& reference, kelu::Oversampler& ours,
                                 const std::vector<std::vector<float>>& signal, std::mt19937& random)
{
    std::uniform_int_distribution<int> blockSize (1, maxBlock);
    juce::AudioBuffer<float> refBlock (2, maxBlock), ourBlock (2, maxBlock);
    float upPeak = 0.0f, downPeak = 0.0f;
    for (int start = 0; start < length;)
    {
        const int n = std::min (blockSize (random), length - start);
        for (int c = 0; c < 2; ++c)
        {
            refBlock.copyFrom (c, 0, signal[(size_t) c].data() + start, n);
            ourBlock.copyFrom (c, 0, signal[(size_t) c].data() + start, n);
        }

        juce::dsp::AudioBlock<float> refAudio = juce::dsp::AudioBlock<float> (refBlock).getSubBlock (0, (size_t) n);
        auto refUp = reference.processSamplesUp (juce::dsp::AudioBlock<const float> (refAudio));
        const auto ourUp = ours.processUp (ourBlock.getArrayOfWritePointers(), n);
        EXPECT_EQ (refUp.getNumSamples(), (size_t) (8 * n));
        for (int c = 0; c < 2; ++c)
        {
            float* r = refUp.getChannelPointer ((size_t) c);
            upPeak = std::max (upPeak, peakDifference (r, ourUp[(size_t) c], 8 * n));
            for (int i = 0; i < 8 * n; ++i)
                r[i] = ourUp[(size_t) c][i] = r[i] * std::abs (r[i]) - 0.3f * r[i] * r[i] * r[i];
        }

        reference.processSamplesDown (refAudio);
        ours.processDown (ourBlock.getArrayOfWritePointers(), n);
        for (int c = 0; c < 2; ++c)
            downPeak = std::max (downPeak, peakDifference (refBlock.getReadPointer (c), ourBlock.getReadPointer (c), n));
        start += n;
    }
    return { upPeak, downPeak };
}

TEST (OversamplerTest, MatchesTheFrameworksOversamplerOnEveryPath)
{
    std::mt19937 random (29u);
    const auto warmUp = makeSignal (signals[0], 48000.0);
    for (size_t p = 0; p < std::size (paths); ++p)
    {
        if (! kelu::halfband::isAvailable (paths[p]))
        {
            ADD_FAILURE() << pathNames[p] << " is not available on this processor";
            continue;
        }
        for (const auto& s : signals)
            for (const double rate : rates)
            {
                SCOPED_TRACE (testing::Message() << pathNames[p] << ", " << s.name << ", " << rate << " Hz");
                juce::dsp::Oversampling<float> reference (2, 3, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                                                          true, true);
                reference.initProcessing ((size_t) maxBlock);
                kelu::Oversampler ours;
                ours.prepare (maxBlock, paths[p]);

                EXPECT_EQ (ours.getLatencyInSamples(), reference.getLatencyInSamples());
                EXPECT_EQ (ours.getLatency(), (int) std::lround (reference.getLatencyInSamples()));

                const auto signal = makeSignal (s, rate);
                auto [up, down] = runBoth (reference, ours, signal, random);
                EXPECT_EQ (up, 0.0f) << "after prepare";
                EXPECT_EQ (down, 0.0f) << "after prepare";

                // After other material and a reset, both start again from silence.
                runBoth (reference, ours, warmUp, random);
                reference.reset();
                ours.reset();
                std::tie (up, down) = runBoth (reference, ours, signal, random);
                EXPECT_EQ (up, 0.0f) << "after reset";
                EXPECT_EQ (down, 0.0f) << "after reset";
            }
    }
}

} // namespace
