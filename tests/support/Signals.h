// Test signals and block-wise processing helpers shared by the tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

namespace kelutest
{

// Deterministic white noise in -1..1, one sample at a time: a linear congruential generator
// whose top 24 bits give the sample.
struct NoiseSource
{
    uint32_t seed;

    float next()
    {
        seed = seed * 1664525u + 1013904223u;
        return (float) (seed >> 8) / 8388608.0f - 1.0f;
    }
};

// Deterministic white noise in -amplitude..amplitude.
inline std::vector<float> noise (int numSamples, float amplitude, uint32_t seed = 12345u)
{
    std::vector<float> out ((size_t) numSamples);
    NoiseSource source { seed };
    for (auto& x : out)
        x = amplitude * source.next();
    return out;
}

inline std::vector<float> sine (int numSamples, double hz, double sampleRateHz, float amplitude)
{
    std::vector<float> out ((size_t) numSamples);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = amplitude * (float) std::sin (6.283185307179586 * hz * (double) i / sampleRateHz);
    return out;
}

// A buffer holding the given channels.
inline juce::AudioBuffer<float> makeBuffer (const std::vector<std::vector<float>>& channels)
{
    juce::AudioBuffer<float> b ((int) channels.size(), (int) channels[0].size());
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (ch, i, channels[(size_t) ch][(size_t) i]);
    return b;
}

// Stereo noise: the left channel from `leftSeed`, the right from the seed after it.
inline juce::AudioBuffer<float> stereoNoise (int n, float amplitude, uint32_t leftSeed = 7u)
{
    return makeBuffer ({ noise (n, amplitude, leftSeed), noise (n, amplitude, leftSeed + 1u) });
}

// Runs `process` over `signal` in blocks of `blockSize`, returning the processed copy.
inline juce::AudioBuffer<float> processInBlocks (const juce::AudioBuffer<float>& signal, int blockSize,
                                                 const std::function<void (juce::AudioBuffer<float>&)>& process)
{
    juce::AudioBuffer<float> out (signal);
    for (int start = 0; start < out.getNumSamples(); start += blockSize)
    {
        const int n = std::min (blockSize, out.getNumSamples() - start);
        juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), out.getNumChannels(), start, n);
        process (block);
    }
    return out;
}

// Largest |out[i] - in[i - delay]| over i >= from, per channel.
inline float maxDelayedDifference (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out,
                                   int delay, int from)
{
    float worst = 0.0f;
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
        for (int i = std::max (from, delay); i < out.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (out.getSample (ch, i) - in.getSample (ch, i - delay)));
    return worst;
}

inline bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                return false;
    return true;
}

inline bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

} // namespace kelutest
