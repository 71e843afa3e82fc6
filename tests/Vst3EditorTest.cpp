// The shipped VST3's editor opened, resized and closed by a host while its audio thread runs.
//
// Runs under Xvfb, with the test's own home folder for the interface settings file.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <thread>
#include <vector>

#include "ParameterTable.h"
#include "PluginEditor.h"
#include "hosting/Vst3Host.h"
#include "support/EditorHost.h"
#include "support/HeardChanges.h"
#include "support/Signals.h"

namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// The interface size the plug-in last stored in the user's settings file (under the test's
// own home folder, see support/JuceEnvironment.cpp), or a new user's size.
float storedScale()
{
    const juce::File file ("~/Tarnwick Audio/Tarnwick Kelu.settings");
    if (! file.existsAsFile())
        return 0.85f;
    return (float) juce::PropertiesFile (file, {}).getDoubleValue ("uiSize", 0.0);
}

juce::Rectangle<int> sizeAt (float scale)
{
    return { (int) std::lround (KeluAudioProcessorEditor::layoutWidth * scale), (int) std::lround (KeluAudioProcessorEditor::layoutHeight * scale) };
}

// A host's audio thread: blocks of noise at the pace of real time, with warmth, tape motion
// (a switch), character and palette (choices) automated from block to block.
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& p) : plugin (p) {}
    ~AudioThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    int blocks() const { return blockCount.load(); }
    bool outputFinite() const { return finite.load(); }

private:
    void run()
    {
        const auto& params = plugin.getParameters();
        auto* warmth = params[kelu::param::warmth];
        auto* motion = params[kelu::param::motion];
        auto* character = params[kelu::param::character];
        auto* palette = params[kelu::param::palette];

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        kelutest::NoiseSource noise { 99u };
        auto due = std::chrono::steady_clock::now();
        for (int b = 0; running; ++b)
        {
            warmth->setValue (0.5f + 0.5f * std::sin (0.05f * (float) b));
            motion->setValue ((b / 20) % 2 == 0 ? 1.0f : 0.0f);
            character->setValue ((float) ((b / 30) % 3) / 2.0f);
            palette->setValue ((float) ((b / 45) % 3) / 2.0f);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 0.3f * noise.next());
            plugin.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        finite = false;
            ++blockCount;

            due += std::chrono::microseconds ((int) (1.0e6 * blockSize / sampleRate));
            std::this_thread::sleep_until (due);
        }
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> running { true };
    std::atomic<int> blockCount { 0 };
    std::atomic<bool> finite { true };
    std::thread thread { [this] { run(); } }; // last: starts once the members above exist
};

// A hundred openings, each resized by a short drag through two sizes. Most close within a few
// tens of milliseconds, before the editor stores anything; every twentieth is dragged a second
// after opening (a size set sooner is the host's own), settles on a size and stays open until the
// editor has stored it. Each editor must open at the size stored last.
TEST (Vst3Editor, OpenResizeCloseWhileAudioRunsKeepsTheSettledSize)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display: run under xvfb-run";
    kelu::test::ignoreXErrors();

    juce::String error;
    auto plugin = kelu::hosting::loadVst3 (juce::File (KELU_VST3_BUNDLE), sampleRate, blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->prepareToPlay (sampleRate, blockSize);
    kelu::hosting::pumpMessages (300);
    ASSERT_EQ (plugin->getParameters()[kelu::param::palette]->getName (64), "Palette");
    ASSERT_FALSE (juce::File ("~/Tarnwick Audio").exists()) << "not the test's own home folder";

    // Within 0.65..1.5, all at 1040:760 exactly.
    const float passing[] = { 0.65f, 1.3f, 0.75f, 1.5f, 1.0f, 1.45f, 0.9f, 1.1f };
    const float settled[] = { 1.2f, 0.75f, 1.5f, 0.65f, 1.1f }; // each unlike the one before
    int settledCount = 0;

    AudioThread audio (*plugin);
    const int blocksBefore = audio.blocks();
    for (int i = 0; i < 100 && ! ::testing::Test::HasFailure(); ++i)
    {
        SCOPED_TRACE ("opening " + std::to_string (i));
        const float expected = storedScale();
        kelu::test::PluginWindow window (*plugin);
        auto* editor = window.getEditor();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getBounds(), sizeAt (expected));
        kelu::hosting::pumpMessages (5);

        const bool settle = i % 20 == 10;
        const float last = settle ? settled[settledCount] : passing[(3 * i + 1) % 8];
        if (settle) // the user's drag comes after the host has sized the window it opened
            kelu::hosting::pumpMessages (1100);
        for (const float scale : { passing[i % 8], last })
        {
            editor->setSize (sizeAt (scale).getWidth(), sizeAt (scale).getHeight());
            EXPECT_EQ (editor->getBounds(), sizeAt (scale)) << "the host's size taken as it is";
            EXPECT_EQ (window.getBounds().getWidth(), sizeAt (scale).getWidth());
        }
        kelu::hosting::pumpMessages (10);

        if (settle)
        {
            // Stored half a second after the last change, on the editor's 24 Hz timer; the
            // deadline leaves room for a loaded machine.
            const auto deadline = juce::Time::getMillisecondCounter() + 3000;
            while (std::abs (storedScale() - last) > 1.0e-4f && juce::Time::getMillisecondCounter() < deadline)
                kelu::hosting::pumpMessages (50);
            EXPECT_NEAR (storedScale(), last, 1.0e-4f) << "not stored within 3 s";
            ++settledCount;
        }
    }
    EXPECT_EQ (settledCount, (int) std::size (settled));
    EXPECT_GE (audio.blocks() - blocksBefore, 100) << "the audio thread stalled";

    // A new instance opens at the size the first one stored last. (On a loaded machine a
    // passing size can stay long enough to be stored too: the stored size decides.)
    {
        const float last = storedScale();
        auto second = kelu::hosting::loadVst3 (juce::File (KELU_VST3_BUNDLE), sampleRate, blockSize, error);
        ASSERT_NE (second, nullptr) << error;
        kelu::test::PluginWindow window (*second);
        ASSERT_NE (window.getEditor(), nullptr);
        EXPECT_EQ (window.getEditor()->getBounds(), sizeAt (last));
        kelu::hosting::pumpMessages (50);
    }

    audio.stop();
    EXPECT_TRUE (audio.outputFinite());
}

// With its window open, the plug-in's messages run on the host's own message thread (JUCE's
// VST3 client joins the run loop the host's window gives it), as in a DAW whose user picks a
// preset from the host's list beside the plug-in's window: every change of the preset reaches
// the host before the request returns, and none comes later, while the audio thread plays.
TEST (Vst3Editor, ProgramFromTheHostsListWithTheWindowOpenArrivesWithinTheRequest)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display: run under xvfb-run";
    kelu::test::ignoreXErrors();

    juce::String error;
    auto plugin = kelu::hosting::loadVst3 (juce::File (KELU_VST3_BUNDLE), sampleRate, blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->prepareToPlay (sampleRate, blockSize);

    std::atomic<bool> playing { true };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        while (playing.load())
        {
            buffer.clear();
            plugin->processBlock (buffer, midi);
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    });

    {
        kelu::test::PluginWindow window (*plugin);
        ASSERT_NE (window.getEditor(), nullptr);
        kelu::hosting::pumpMessages (200);

        kelutest::HeardChanges heard (kelu::numParameters);
        plugin->addListener (&heard);
        for (int program : { 2, 13, 0 })
        {
            SCOPED_TRACE (program);
            heard.take();
            plugin->setCurrentProgram (program);
            const auto during = heard.take();
            std::vector<float> atReturn;
            for (int k = 0; k < kelu::numParameters; ++k)
                atReturn.push_back (plugin->getParameters()[k]->getValue());
            kelu::hosting::pumpMessages (300);

            EXPECT_FALSE (during.empty());
            for (const auto& [k, value] : heard.take())
                EXPECT_EQ (value, atReturn[(size_t) k]) << kelu::parameterTable[k].id << " changed after the request returned";
        }
        plugin->removeListener (&heard);
    }

    playing = false;
    audio.join();
}

} // namespace
