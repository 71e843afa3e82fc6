// The audio thread allocates nothing while the editor is open, and what it publishes reaches the
// pictures whole: one thread processes blocks and automates parameters under the allocation
// counter while the message thread ticks, refreshes and paints the editor on both pages and
// every module group, checking that the scope's histories hold only finite values in range.
#include <algorithm>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "Content.h"
#include "PluginProcessor.h"
#include "support/AllocationCounter.h"
#include "support/EditorHost.h"
#include "support/Signals.h"

namespace
{

TEST (EditorRealtime, AudioBlocksDoNotAllocateWhileTheEditorPaints)
{
    kelu::UiSettingsInMemory settingsFile;
    KeluAudioProcessor processor (settingsFile);
    processor.prepareToPlay (48000.0, 256);
    double now = 0.0;
    auto host = kelu::test::makeHostWindow();
    auto editor = std::make_unique<KeluAudioProcessorEditor> (processor, [&now] { return now; });
    host->addAndMakeVisible (*editor);

    std::atomic<bool> done { false };
    std::atomic<std::size_t> allocations { 0 };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        const auto signal = kelutest::noise (256, 0.8f);
        auto* warmth = processor.getParameters()[kelu::param::warmth];
        auto* character = processor.getParameters()[kelu::param::character];
        kelutest::ScopedAllocationCount counter;
        for (int round = 0; ! done.load() || round < 50; ++round)
        {
            warmth->setValueNotifyingHost ((float) (round % 100) / 99.0f);
            character->setValueNotifyingHost ((float) (round % 3) / 2.0f);
            for (int ch = 0; ch < 2; ++ch)
                std::copy (signal.begin(), signal.end(), buffer.getWritePointer (ch));
            processor.processBlock (buffer, midi);
            blocks.fetch_add (1);
        }
        allocations = counter.count();
    });
    // Joined on every way out, a failed assertion's return included: a thread still joinable at
    // its destruction would end the whole test binary instead of reporting the failure.
    struct Joiner
    {
        std::atomic<bool>& stop;
        std::thread& thread;
        ~Joiner()
        {
            stop = true;
            if (thread.joinable())
                thread.join();
        }
    } joiner { done, audio };

    auto& content = editor->getContent();
    const auto inRange = [] (const auto& history, float lo, float hi) {
        return std::all_of (history.begin(), history.end(), [=] (float v) { return std::isfinite (v) && v >= lo && v <= hi; });
    };
    for (int tick = 0; tick < 168; ++tick) // seven seconds at 24 Hz: MAIN, then each group
    {
        if (tick % 24 == 0)
        {
            editor->showDetails (tick >= 24);
            editor->setDetailsGroup (tick / 24 - 1);
        }
        now += 1000.0 / 24.0;
        editor->timerCallback();
        content.createComponentSnapshot (content.getLocalBounds(), true, 1.0f);

        const auto& scope = content.advancedPage().moduleScope();
        ASSERT_TRUE (inRange (scope.inputLevelsDb(), -60.0f, 40.0f) && inRange (scope.outputLevelsDb(), -60.0f, 40.0f)) << tick;
        ASSERT_TRUE (inRange (scope.envelopes(), 0.0f, 1.0f) && inRange (scope.reductionsDb(), 0.0f, 200.0f)) << tick;
        ASSERT_TRUE (inRange (scope.bandGainsDb(), -100.0f, 100.0f)) << tick;
    }
    done = true;
    audio.join();

    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (allocations.load(), 0u);
    editor.reset();
}

} // namespace
