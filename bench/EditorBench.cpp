// What one tick of the editor's 24 Hz timer costs on the message thread, on the MAIN page and
// with each module group of the ADVANCED page, at two sizes, in three situations:
//   still:   no audio plays and tape motion is off (the editor open on a stopped session);
//   playing: the demo mix plays between ticks and tape motion runs;
//   full:    the demo mix plays and the whole window is painted on every tick (a resize, or an
//            editor that cannot tell what moved): the ceiling of the other two.
//
// A tick is the timer's own callback on a clock the benchmark advances by 1/24 s, followed by
// the paint a window's peer would make: only the region the tick asked to repaint, painted at
// the window's pixel size into an opaque image. The window is a RepaintRecorder, which collects
// the repaints as a peer does and opens nothing on screen: no display is needed. Besides the
// real and CPU time per tick, "core_share_at_24Hz" is the CPU time per tick times 24, the
// share of one core the editor takes while open, and "painted" the share of the window's
// pixels a tick painted on average.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "Content.h"
#include "Look.h"
#include "PluginProcessor.h"
#include "hosting/DemoMaterial.h"
#include "hosting/RepaintRecorder.h"

namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double tickHz = 24.0;

enum class Situation
{
    still,
    playing,
    full
};

double processCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

void setParameter (KeluAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void editorTick (benchmark::State& state, Situation situation, float scale, int group) // group -1: the MAIN page
{
    kelu::UiSettingsInMemory uiSettings; // the user's settings file stays untouched
    KeluAudioProcessor processor (uiSettings);
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    const bool playing = situation != Situation::still;
    setParameter (processor, "motion", playing ? 1.0f : 0.0f);
    setParameter (processor, "motionAmount", 100.0f);

    double nowMs = 1000.0;
    KeluAudioProcessorEditor editor (processor, [&nowMs] { return nowMs; });
    kelu::UiSettings settings;
    settings.scale = scale;
    editor.applyUiScale (settings, false);
    editor.showDetails (group >= 0);
    editor.setDetailsGroup (juce::jmax (group, 0));
    kelu::hosting::RepaintRecorder window (editor);

    // The audio a host plays between two ticks: 2000 samples, in whole blocks.
    const auto audio = kelu::hosting::demoMix (sampleRate, 4.0);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    double blocksDue = 0.0;
    const auto playUntilNextTick = [&] {
        if (! playing)
            return;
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

    juce::Image image (juce::Image::RGB, window.getWidth(), window.getHeight(), false);
    double paintedPixels = 0.0;
    const auto tick = [&] {
        nowMs += 1000.0 / tickHz;
        editor.timerCallback();
        if (situation == Situation::full)
            editor.repaint();
        for (const auto& r : window.pending())
            paintedPixels += (double) r.getWidth() * r.getHeight();
        window.paintPending (image);
    };

    // Two seconds first: the meters settle, the scopes fill, fonts and images are cached.
    for (int i = 0; i < 48; ++i)
    {
        playUntilNextTick();
        tick();
    }
    paintedPixels = 0.0;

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
    state.counters["painted"] = benchmark::Counter (paintedPixels / (image.getWidth() * image.getHeight()), benchmark::Counter::kAvgIterations);
    state.SetLabel (std::to_string (image.getWidth()) + "x" + std::to_string (image.getHeight()));
}

// A luminous trace as the scopes draw it, 240 units wide, into an opaque image at a pixel
// scale: `keluStroke`, against the reference of its three layers stroked by the renderer itself
// (the same regions, each an outline the renderer builds and fills). A jagged trace is an
// output history of 120 points with peaks up to 40 units apart; a smooth one, a curve of 81.
void luminousTrace (benchmark::State& state, bool jagged, bool reference, float scale)
{
    juce::Path path;
    juce::Random random (7);
    const int points = jagged ? 120 : 81;
    for (int i = 0; i < points; ++i)
    {
        const float x = 10.0f + 240.0f * (float) i / (float) (points - 1);
        const float y = jagged ? 60.0f + 40.0f * random.nextFloat() : 60.0f + 30.0f * std::sin (0.08f * (float) i);
        i == 0 ? path.startNewSubPath (x, y) : path.lineTo (x, y);
    }
    juce::Image image (juce::Image::RGB, juce::roundToInt (260.0f * scale), juce::roundToInt (120.0f * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    const auto colour = juce::Colour (0xffb8c9a0);
    for (auto _ : state)
    {
        if (! reference)
        {
            kelu::keluStroke (g, path, colour);
            continue;
        }
        for (const auto& [width, alpha] : { std::pair { 7.0f, 0.06f }, { 3.0f, 0.18f }, { 1.4f, 0.9f } })
        {
            g.setColour (colour.withAlpha (alpha));
            g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    }
}

} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    for (const auto& [situation, word] : { std::pair { Situation::still, "still" }, { Situation::playing, "playing" }, { Situation::full, "full" } })
        for (int group = -1; group < 6; ++group)
            for (const float scale : { 1.0f, 1.5f })
            {
                const auto page = group < 0 ? std::string ("main") : "advanced/group:" + std::to_string (group);
                const auto name = std::string ("EditorTick/") + word + "/" + page + (scale == 1.0f ? "/scale:1.0" : "/scale:1.5");
                benchmark::RegisterBenchmark (name.c_str(), editorTick, situation, scale, group)->Unit (benchmark::kMillisecond);
            }

    for (const bool jagged : { true, false })
        for (const float scale : { 1.0f, 1.5f })
            for (const bool reference : { true, false })
            {
                const auto name = std::string ("LuminousTrace/") + (jagged ? "jagged" : "smooth") + (scale == 1.0f ? "/scale:1.0/" : "/scale:1.5/")
                                  + (reference ? "three strokes" : "keluStroke");
                benchmark::RegisterBenchmark (name.c_str(), luminousTrace, jagged, reference, scale)->Unit (benchmark::kMicrosecond);
            }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
