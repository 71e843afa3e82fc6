// What the engine costs over its 8x oversampler: CPU seconds per second of audio at 48 kHz
// stereo in 512-sample blocks, for the default setting, a heavy setting and the oversampler
// alone (the floor), followed by the two ratios to the floor.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "KeluDSP.h"

namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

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
void countAudio (benchmark::State& state)
{
    state.counters["cpu_s_per_audio_s"] = benchmark::Counter (
        (double) state.iterations() * blockSize / sampleRate, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <typename Process>
void runBlocks (benchmark::State& state, Process&& process)
{
    const auto input = source();
    juce::AudioBuffer<float> block (2, blockSize);
    int position = 0;
    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, input, ch, position, blockSize);
        position = (position + blockSize) % input.getNumSamples();
        process (block);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    countAudio (state);
}

void runEngine (benchmark::State& state, const kelu::Parameters& p)
{
    kelu::Engine engine;
    engine.prepare (sampleRate, blockSize, p);
    runBlocks (state, [&] (juce::AudioBuffer<float>& block) { engine.process (block, p); });
}

void EngineDefaults (benchmark::State& state) { runEngine (state, defaults()); }
void EngineHeavy (benchmark::State& state) { runEngine (state, heavy()); }

// The engine's oversampler up and down, as in its harmonic pass, with nothing in between.
void Oversampler8x (benchmark::State& state)
{
    juce::dsp::Oversampling<float> oversampler (2, 3, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                                                true, true);
    oversampler.initProcessing ((size_t) blockSize);
    runBlocks (state, [&] (juce::AudioBuffer<float>& block) {
        juce::dsp::AudioBlock<float> audio (block);
        auto up = oversampler.processSamplesUp (juce::dsp::AudioBlock<const float> (audio));
        benchmark::DoNotOptimize (up.getChannelPointer (0));
        oversampler.processSamplesDown (audio);
    });
}

BENCHMARK (EngineDefaults)->Unit (benchmark::kMicrosecond);
BENCHMARK (EngineHeavy)->Unit (benchmark::kMicrosecond);
BENCHMARK (Oversampler8x)->Unit (benchmark::kMicrosecond);

// Prints as usual and keeps each benchmark's CPU seconds per audio second for the ratios: with
// repetitions, the lowest of them, the one least disturbed by whatever else the machine runs.
class CostReporter : public benchmark::ConsoleReporter
{
public:
    CostReporter() : ConsoleReporter (OO_Tabular) {}

    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && ! run.error_occurred && run.iterations > 0)
            {
                const double c = run.cpu_accumulated_time / ((double) run.iterations * blockSize / sampleRate);
                const auto it = cost.find (run.run_name.function_name);
                if (it == cost.end() || c < it->second)
                    cost[run.run_name.function_name] = c;
            }
    }

    std::map<std::string, double> cost;
};

} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    CostReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();

    const auto base = reporter.cost.find ("Oversampler8x");
    if (base == reporter.cost.end() || base->second <= 0.0)
        return 0;

    std::printf ("\nCPU seconds per second of audio, against the oversampler alone (%.5f):\n", base->second);
    for (const char* name : { "EngineDefaults", "EngineHeavy" })
        if (const auto it = reporter.cost.find (name); it != reporter.cost.end())
            std::printf ("  %-15s %.5f  = %.2f x the oversampler\n", name, it->second, it->second / base->second);
    return 0;
}
