// What one tick of the editor's 24 Hz timer costs on the message thread, on the MAIN page and
// with each module group of the ADVANCED page, at two sizes.
//
// A tick is what the timer does (animation time, refresh, repaint) followed by the repaint
// itself: the whole window painted at its pixel size into an opaque image, as the window's
// peer paints it. The processor plays a demo mix between ticks (untimed), so the meters and
// scopes have moving data. No window is opened: no display is needed. Besides the real and
// CPU time per tick, "core_share_at_24Hz" is the CPU time per tick times 24, the share of one
// core the editor takes while open.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "Content.h"
#include "PluginProcessor.h"
#include "hosting/DemoMaterial.h"

namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double tickHz = 24.0;

double processCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

void editorTick (benchmark::State& state, float scale, int group) // group -1: the MAIN page
{
    KeluAudioProcessor::persistUiDefaults = false; // the user's settings file stays untouched
    KeluAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    KeluAudioProcessorEditor editor (processor, [] { return 0.0; });
    kelu::UiSettings settings;
    settings.scale = scale;
    editor.applyUiScale (settings, false);
    editor.showDetails (group >= 0);
    editor.setDetailsGroup (juce::jmax (group, 0));
    auto& content = editor.getContent();

    // The audio a host plays between two ticks: 2000 samples, in whole blocks.
    const auto audio = kelu::hosting::demoMix (sampleRate, 4.0);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    double blocksDue = 0.0;
    const auto playUntilNextTick = [&] {
        for (blocksDue += sampleRate / tickHz / blockSize; blocksDue >= 1.0; blocksDue -= 1.0)
        {
            if (position + blockSize > audio.getNumSamples())
                position = 0;
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, audio, ch, position, blockSize);
            processor.processBlock (block, midi);
            position += blockSize;
        }
    };

    juce::Image window (juce::Image::RGB, editor.getWidth(), editor.getHeight(), false);
    const auto tick = [&] {
        content.visualTime += std::getenv ("KELU_BENCH_STILL") ? 0.0 : 1.0 / tickHz;
        content.refresh();
        content.repaint();
        juce::Graphics g (window);
        editor.paintEntireComponent (g, true);
    };

    // Two seconds first: the meters settle, the scopes fill, fonts and images are cached.
    for (int i = 0; i < 48; ++i)
    {
        playUntilNextTick();
        tick();
    }

    // The process's CPU time over the ticks alone, as the benchmark's own CPU time counts it.
    double tickCpuSeconds = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        playUntilNextTick();
        state.ResumeTiming();
        const auto start = processCpuSeconds();
        tick();
        tickCpuSeconds += processCpuSeconds() - start;
    }
    state.counters["core_share_at_24Hz"] = benchmark::Counter (tickCpuSeconds * tickHz, benchmark::Counter::kAvgIterations);
    state.SetLabel (std::to_string (window.getWidth()) + "x" + std::to_string (window.getHeight()));
}

} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    for (int group = -1; group < 6; ++group)
        for (const float scale : { 1.0f, 1.5f })
        {
            const auto page = group < 0 ? std::string ("main") : "advanced/group:" + std::to_string (group);
            const auto name = "EditorTick/" + page + (scale == 1.0f ? "/scale:1.0" : "/scale:1.5");
            benchmark::RegisterBenchmark (name.c_str(), editorTick, scale, group)->Unit (benchmark::kMillisecond);
        }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
