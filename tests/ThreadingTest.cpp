// The processor under the threads a host really uses at once: an audio thread that processes
// and automates parameters and the program, an automation thread of the host's own, a host
// thread that saves and restores the state and finally tears the instance down, and the message
// thread with the framework's timers, the
// processor's own operations and an editor-like reader of meters and scope data. Run plainly it
// catches crashes and deadlocks; built with ThreadSanitizer it catches the races themselves.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "PluginProcessor.h"
#include "hosting/Vst3Host.h"
#include "support/Signals.h"

namespace
{

// What an editor reads on the message thread: meters, scope values and the newest ring samples.
float readLikeAnEditor (const KeluAudioProcessor& processor)
{
    float sum = 0.0f;
    processor.meterValues.forEach ([&sum] (const kelu::Relaxed<float>& meter) { sum += meter; });

    const auto& v = processor.visualData;
    sum += v.compLevelDb + v.lfoValue + v.envelope + v.bandGainDb[1] + v.resCutDb[3];
    const uint32_t end = v.scopeWritePos.load (std::memory_order_acquire);
    for (uint32_t i = end - 64; i != end; ++i)
        sum += v.scopeLeft[i % (uint32_t) kelu::VisualData::ringSize];
    return sum;
}

void runOneSession (int round, const juce::MemoryBlock& otherState)
{
    static kelu::UiSettingsInMemory settingsFile;
    auto* processor = new KeluAudioProcessor (settingsFile);
    processor->prepareToPlay (48000.0, 256);
    const auto signal = kelutest::noise (256, 0.7f, (uint32_t) round + 1u);
    std::atomic<bool> playing { true }, hostDone { false };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        auto& params = processor->getParameters();
        for (int block = 0; playing.load(); ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                std::copy (signal.begin(), signal.end(), buffer.getWritePointer (ch));
            params[(block * 7) % numParameters]->setValueNotifyingHost ((float) (block % 11) / 10.0f);
            params[kelu::param::motion]->setValueNotifyingHost (0.54f);
            if (block % 5 == 0)
                processor->setCurrentProgram ((round + block) % 62);
            processor->processBlock (buffer, midi);
        }
    });

    // A host's automation, played from a thread of its own (a control surface, a GUI thread).
    std::thread automation ([&] {
        auto& params = processor->getParameters();
        for (int i = 0; playing.load(); ++i)
        {
            params[(i * 13 + 3) % numParameters]->setValueNotifyingHost ((float) (i % 17) / 16.0f);
            std::this_thread::yield();
        }
    });

    std::thread host ([&] {
        for (int i = 0; i < 4; ++i)
        {
            juce::MemoryBlock saved;
            processor->getStateInformation (saved);
            processor->setStateInformation (otherState.getData(), (int) otherState.getSize());
            processor->setCurrentProgram (round % 62);
            processor->setStateInformation (saved.getData(), (int) saved.getSize());
        }
        hostDone = true;
    });

    // The message thread: the framework's timers (the parameter tree's and the processor's own),
    // the editor's operations and its reader, until the host is done.
    float read = 0.0f;
    for (int step = 0; ! hostDone.load(); ++step)
    {
        kelu::hosting::pumpMessages (1);
        read += readLikeAnEditor (*processor);
        processor->handleHostRequests();
        if (step % 4 == 0)
            processor->applyPreset (step % 62);
        else if (step % 4 == 1)
            processor->switchAB();
        else if (step % 4 == 2)
            processor->varySound (0.5f, (juce::uint32) step);
        (void) processor->isPresetModified();
    }
    host.join();
    EXPECT_TRUE (std::isfinite (read));

    // A host stops playing, then destroys the instance on a thread of its own while the message
    // thread goes on with its timers.
    playing = false;
    audio.join();
    automation.join();
    std::atomic<bool> destroyed { false };
    std::thread teardown ([processor, &destroyed] {
        delete processor;
        destroyed = true;
    });
    while (! destroyed.load())
        kelu::hosting::pumpMessages (1);
    teardown.join();
}

TEST (Threading, HostThreadsAudioAndMessageThreadTogether)
{
    juce::MemoryBlock otherState;
    {
        kelu::UiSettingsInMemory settingsFile;
        KeluAudioProcessor other (settingsFile);
        other.applyPreset (41);
        other.switchAB();
        other.getStateInformation (otherState);
    }

    for (int round = 0; round < 200; ++round)
    {
        SCOPED_TRACE (round);
        runOneSession (round, otherState);
        if (HasFailure())
            break;
    }
}

} // namespace
