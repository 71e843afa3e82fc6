// The audio thread never allocates: the engine's process and the processor's block calls
// run under a counter of every heap allocation made on this thread.
#include <gtest/gtest.h>

#include "PluginProcessor.h"
#include "support/AllocationCounter.h"
#include "support/Signals.h"

namespace
{

std::vector<kelu::Parameters> busySettings()
{
    kelu::Parameters full;
    full.warmth = 100.0f;
    full.drive = 100.0f;
    full.compression = 100.0f;
    full.ott = 100.0f;
    full.resonance = 100.0f;
    full.air = 100.0f;
    full.motionAmount = 100.0f;
    full.noise = 100.0f;
    full.lfoDepth = 100.0f;
    full.envDepth = -100.0f;
    full.lfoShape = 6;
    full.gainMatch = true;
    full.delta = true;
    full.playing = true;
    full.ppqPosition = 3.25;

    kelu::Parameters bypassed = full;
    bypassed.bypass = true;
    return { kelu::Parameters {}, full, bypassed };
}

TEST (Realtime, EngineProcessDoesNotAllocate)
{
    kelu::VisualData visual;
    kelu::Engine engine;
    engine.setVisualData (&visual);
    engine.prepare (48000.0, 512, {});

    juce::AudioBuffer<float> stereo (2, 2048), mono (1, 300);
    const auto signal = kelutest::noise (2048, 0.8f);

    const auto settings = busySettings();
    kelutest::ScopedAllocationCount counter;
    for (const auto& p : settings)
    {
        for (int n : { 1, 7, 512, 2048 })
        {
            juce::AudioBuffer<float> block (stereo.getArrayOfWritePointers(), 2, 0, n);
            for (int ch = 0; ch < 2; ++ch)
                std::copy (signal.begin(), signal.begin() + n, block.getWritePointer (ch));
            engine.process (block, p);
        }
        engine.process (mono, p);
    }
    EXPECT_EQ (counter.count(), 0u);
}

TEST (Realtime, ProcessorBlocksDoNotAllocate)
{
    KeluAudioProcessor processor;
    processor.prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    const auto signal = kelutest::noise (256, 0.8f);

    // Hosts also automate parameters and the program from the audio thread, with values
    // between a switch's two states among them.
    auto* motion = processor.getParameters()[kelu::param::motion];
    auto* lfoShape = processor.getParameters()[kelu::param::lfoShape];

    kelutest::ScopedAllocationCount counter;
    for (int round = 0; round < 20; ++round)
    {
        processor.setCurrentProgram (round * 7);
        motion->setValueNotifyingHost ((float) round / 19.0f);
        lfoShape->setValueNotifyingHost ((float) round / 23.0f);
        for (int ch = 0; ch < 2; ++ch)
            std::copy (signal.begin(), signal.end(), buffer.getWritePointer (ch));
        if (round % 3 == 0)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);
    }
    EXPECT_EQ (counter.count(), 0u);
}

// The counter itself works: an allocation on this thread is seen.
TEST (Realtime, CounterSeesAllocations)
{
    kelutest::ScopedAllocationCount counter;
    auto* p = new std::vector<float> (16);
    delete p;
    EXPECT_GE (counter.count(), 2u);
}

} // namespace
