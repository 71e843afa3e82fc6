// What the engine costs over an 8x oversampler: CPU seconds per second of audio at 48 kHz
// stereo, for the default setting and a heavy setting in 512-sample blocks, the default setting
// in blocks of 8 and of 1, the engine's own oversampler (also in blocks of 8 and of 1) and the
// framework's (the reference, up and down with nothing in between), followed by the ratios
// that matter: the engine and its oversampler against the framework's oversampler, and small
// blocks against large ones.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "KeluDSP.h"
#include "Oversampler.h"

namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512; // the engines are prepared for it; the small blocks stay below

// About a second of stereo noise whose level swells and falls, so the dynamics keep moving.
juce::AudioBuffer<float> source()
{
    juce::AudioBuffer<float> b (2, 93 * blockSize);
    uint32_t seed = 2024u;
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        const float level = 0.3f * (0.55f + 0.45f * (float) std::sin (6.283185307179586 * 1.5 * i / sampleRate));
        for (int ch = 0; ch < 2; ++ch)
        {
            seed = seed * 1664525u + 1013904223u;
            b.setSample (ch, i, level * ((float) (seed >> 8) / 8388608.0f - 1.0f));
        }
    }
    return b;
}

// The plug-in's defaults (its gain match parameter defaults to on).
kelu::Parameters defaults()
{
    kelu::Parameters p;
    p.gainMatch = true;
    return p;
}

// Every module working: drive, compression, multiband, resonance, air, motion, hiss, width,
// the LFO (on the air shelf, redesigned every 16 samples) and the envelope (on the drive).
kelu::Parameters heavy()
{
    kelu::Parameters p;
    p.warmth = 100.0f;
    p.drive = 100.0f;
    p.lowGain = 3.0f;
    p.highGain = -2.0f;
    p.compression = 80.0f;
    p.threshold = -30.0f;
    p.ratio = 4.0f;
    p.makeup = 3.0f;
    p.ott = 100.0f;
    p.resonance = 100.0f;
    p.resSensitivity = 80.0f;
    p.air = 100.0f;
    p.motion = true;
    p.motionAmount = 100.0f;
    p.noise = 100.0f;
    p.width = 130.0f;
    p.lfoShape = 0;
    p.lfoRate = 2;
    p.lfoDepth = 60.0f;
    p.lfoTarget = 6;
    p.envDepth = 50.0f;
    p.envTarget = 1;
    p.gainMatch = true;
    p.safety = true;
    p.playing = true;
    p.bpm = 128.0;
    p.ppqPosition = 0.0;
    return p;
}

// Audio seconds processed, shown per CPU second and inverted: CPU seconds per audio second.
void countAudio (benchmark::State& state, int block)
{
    state.counters["cpu_s_per_audio_s"] = benchmark::Counter (
        (double) state.iterations() * block / sampleRate, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <typename Process>
void runBlocks (benchmark::State& state, int block, Process&& process)
{
    const auto input = source();
    juce::AudioBuffer<float> buffer (2, block);
    int position = 0;
    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input, ch, position, block);
        position = (position + block) % input.getNumSamples();
        process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    countAudio (state, block);
}

void runEngine (benchmark::State& state, const kelu::Parameters& p, int block)
{
    kelu::Engine engine;
    engine.prepare (sampleRate, blockSize, p);
    runBlocks (state, block, [&] (juce::AudioBuffer<float>& buffer) { engine.process (buffer, p); });
}

// The framework's 8x oversampler as the engine used it: up and down, nothing in between.
void runFrameworkOversampler (benchmark::State& state, int block)
{
    juce::dsp::Oversampling<float> oversampler (2, 3, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                                                true, true);
    oversampler.initProcessing ((size_t) blockSize);
    runBlocks (state, block, [&] (juce::AudioBuffer<float>& buffer) {
        juce::dsp::AudioBlock<float> audio (buffer);
        auto up = oversampler.processSamplesUp (juce::dsp::AudioBlock<const float> (audio));
        benchmark::DoNotOptimize (up.getChannelPointer (0));
        oversampler.processSamplesDown (audio);
    });
}

// The engine's own oversampler, the same way, with the processor's best kernels.
void runOwnOversampler (benchmark::State& state, int block)
{
    kelu::Oversampler oversampler;
    oversampler.prepare (blockSize);
    runBlocks (state, block, [&] (juce::AudioBuffer<float>& buffer) {
        auto up = oversampler.processUp (buffer.getArrayOfReadPointers(), buffer.getNumSamples());
        benchmark::DoNotOptimize (up[0]);
        oversampler.processDown (buffer.getArrayOfWritePointers(), buffer.getNumSamples());
    });
}

struct Case
{
    const char* name;
    int block;
    void (*run) (benchmark::State&, int);
};

const Case cases[] = {
    { "Oversampler8x", blockSize, runFrameworkOversampler },
    { "OwnOversampler8x", blockSize, runOwnOversampler },
    { "OwnOversampler8x/block:8", 8, runOwnOversampler },
    { "OwnOversampler8x/block:1", 1, runOwnOversampler },
    { "EngineDefaults", blockSize, [] (benchmark::State& s, int b) { runEngine (s, defaults(), b); } },
    { "EngineHeavy", blockSize, [] (benchmark::State& s, int b) { runEngine (s, heavy(), b); } },
    { "EngineDefaults/block:8", 8, [] (benchmark::State& s, int b) { runEngine (s, defaults(), b); } },
    { "EngineDefaults/block:1", 1, [] (benchmark::State& s, int b) { runEngine (s, defaults(), b); } },
};

// Prints as usual and keeps every run's CPU seconds per audio second. With repetitions, the
// ratios are given from the medians and from the fastest runs (the ones least disturbed by
// whatever else the machine runs).
class CostReporter : public benchmark::ConsoleReporter
{
public:
    CostReporter() : ConsoleReporter (OO_Tabular) {}

    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && ! run.error_occurred && run.iterations > 0)
                for (const auto& c : cases)
                    if (run.run_name.str() == c.name)
                        costs[c.name].push_back (run.cpu_accumulated_time / ((double) run.iterations * c.block / sampleRate));
    }

    double median (const std::string& name)
    {
        auto& v = sorted (name);
        if (v.empty())
            return 0.0;
        const size_t h = v.size() / 2;
        return v.size() % 2 == 1 ? v[h] : 0.5 * (v[h - 1] + v[h]);
    }

    double fastest (const std::string& name)
    {
        const auto& v = sorted (name);
        return v.empty() ? 0.0 : v.front();
    }

private:
    std::vector<double>& sorted (const std::string& name)
    {
        auto& v = costs[name];
        std::sort (v.begin(), v.end());
        return v;
    }

    std::map<std::string, std::vector<double>> costs;
};

} // namespace

int main (int argc, char** argv)
{
    for (const auto& c : cases)
        benchmark::RegisterBenchmark (c.name, [&c] (benchmark::State& s) { c.run (s, c.block); })
            ->Unit (benchmark::kMicrosecond);

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    CostReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();

    std::printf ("\nCPU seconds per second of audio:   median   fastest\n");
    for (const auto& c : cases)
        if (reporter.median (c.name) > 0.0)
            std::printf ("  %-30s %.5f  %.5f\n", c.name, reporter.median (c.name), reporter.fastest (c.name));

    const auto ratio = [&] (const char* label, const char* a, const char* b) {
        const double ma = reporter.median (a), mb = reporter.median (b);
        if (ma > 0.0 && mb > 0.0)
            std::printf ("  %-52s %5.2f  %5.2f\n", label, ma / mb, reporter.fastest (a) / reporter.fastest (b));
    };
    std::printf ("Ratios:                                               median fastest\n");
    ratio ("framework's oversampler / own one (speed-up)", "Oversampler8x", "OwnOversampler8x");
    ratio ("engine, defaults / framework's oversampler", "EngineDefaults", "Oversampler8x");
    ratio ("engine, heavy / framework's oversampler", "EngineHeavy", "Oversampler8x");
    ratio ("engine, defaults, per sample: blocks of 8 / of 512", "EngineDefaults/block:8", "EngineDefaults");
    ratio ("engine, defaults, per sample: blocks of 1 / of 512", "EngineDefaults/block:1", "EngineDefaults");
    ratio ("own oversampler, per sample: blocks of 8 / of 512", "OwnOversampler8x/block:8", "OwnOversampler8x");
    ratio ("own oversampler, per sample: blocks of 1 / of 512", "OwnOversampler8x/block:1", "OwnOversampler8x");
    return 0;
}
