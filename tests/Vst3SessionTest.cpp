// The shipped VST3 in a host's session: programs chosen through the host's program parameter,
// their changes all heard within the host's request, a saved project reopened in every order a
// host may send the state and the program, and the validators' state test, all through JUCE's
// own VST3 hosting.
#include <gtest/gtest.h>

#include <thread>

#include "PluginProcessor.h"
#include "hosting/Vst3Host.h"
#include "support/HeardChanges.h"
#include "support/Signals.h"

namespace
{

constexpr int programParameter = numParameters; // the wrapper adds it after ours

class Vst3Session : public ::testing::Test
{
protected:
    static std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto plugin = kelu::hosting::loadVst3 (juce::File (KELU_VST3_BUNDLE), 48000.0, 512, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    static juce::MemoryBlock save (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock blob;
        plugin.getStateInformation (blob);
        return blob;
    }

    static void restore (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& blob)
    {
        plugin.setStateInformation (blob.getData(), (int) blob.getSize());
    }

    static std::array<float, numParameters> hostView (juce::AudioPluginInstance& plugin)
    {
        std::array<float, numParameters> v {};
        for (int k = 0; k < numParameters; ++k)
            v[(size_t) k] = plugin.getParameters()[k]->getValue();
        return v;
    }

    // The normalised values the plug-in itself holds, read from the state it writes.
    std::array<float, numParameters> pluginView (juce::AudioPluginInstance& plugin)
    {
        // The host wraps the plug-in's own state as base64 text in an element of its own.
        const auto blob = save (plugin);
        const auto host = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        juce::MemoryBlock ours;
        if (auto* component = host != nullptr ? host->getChildByName ("IComponent") : nullptr)
            ours.fromBase64Encoding (component->getAllSubText());
        const auto xml = juce::AudioProcessor::getXmlFromBinary (ours.getData(), (int) ours.getSize());
        std::array<float, numParameters> v {};
        v.fill (-1.0f);
        if (xml == nullptr)
            return v;
        for (int k = 0; k < numParameters; ++k)
            if (auto* param = xml->getChildByAttribute ("id", ids[k]))
                v[(size_t) k] = reference.apvts.getParameter (ids[k])->convertTo0to1 ((float) param->getDoubleAttribute ("value"));
        return v;
    }

    static void setHostValue (juce::AudioPluginInstance& plugin, int k, float value)
    {
        auto* param = plugin.getParameters()[k];
        param->beginChangeGesture();
        param->setValueNotifyingHost (value);
        param->endChangeGesture();
    }

    // What a host does after a project loads: prepare, let the plug-in's messages arrive, play.
    static juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& in)
    {
        plugin.releaseResources(); // a host skips a prepare that changes nothing
        plugin.prepareToPlay (48000.0, 512);
        kelu::hosting::pumpMessages (200);
        juce::MidiBuffer midi;
        return kelutest::processInBlocks (in, 512, [&] (auto& b) { plugin.processBlock (b, midi); });
    }

    KeluAudioProcessor reference;
    const juce::AudioBuffer<float> input = kelutest::makeBuffer ({ kelutest::noise (24000, 0.5f, 31),
                                                                   kelutest::noise (24000, 0.5f, 32) });
};

// Load "Drum Glue" through the program parameter, set Mix to 80 % and Output to -1 dB, save,
// reopen: the same sound, whatever order the host sends the state and the program in, into a new
// instance or one that has played.
TEST_F (Vst3Session, ReopenedProjectSoundsAsSaved)
{
    auto original = load();
    ASSERT_NE (original, nullptr);
    original->setCurrentProgram (13);
    kelu::hosting::pumpMessages (200);
    setHostValue (*original, kelu::param::mix, 0.8f);
    setHostValue (*original, kelu::param::output, 11.0f / 24.0f);
    const auto before = render (*original, input);
    const auto blob = save (*original);
    const auto saved = pluginView (*original);
    ASSERT_EQ (saved[kelu::param::mix], 0.8f);
    ASSERT_EQ (original->getCurrentProgram(), 13);

    const float program13 = 13.0f / 61.0f;
    struct Order
    {
        const char* name;
        std::function<void (juce::AudioPluginInstance&)> reopen;
    };
    const Order orders[] = {
        { "state, then the program", [&] (auto& p) { restore (p, blob); p.setCurrentProgram (13); } },
        { "the program, then state", [&] (auto& p) { p.setCurrentProgram (13); restore (p, blob); } },
        { "state, then the program again with the first block",
          [&] (auto& p) {
              restore (p, blob);
              // From the audio thread: the value goes out with the next block and reaches the
              // edit controller later through the message thread.
              std::thread audio ([&] { p.getParameters()[programParameter]->setValue (program13); });
              audio.join();
          } },
    };

    for (bool played : { false, true })
    {
        for (const auto& order : orders)
        {
            SCOPED_TRACE (juce::String (order.name) + (played ? ", to an instance that has played" : ""));
            auto reopened = load();
            ASSERT_NE (reopened, nullptr);
            if (played) // a host that opens a project into a running instance
            {
                reopened->prepareToPlay (48000.0, 512);
                std::thread audio ([&] {
                    juce::AudioBuffer<float> block (2, 512);
                    juce::MidiBuffer midi;
                    block.clear();
                    reopened->processBlock (block, midi);
                });
                audio.join();
            }
            order.reopen (*reopened);
            const auto after = render (*reopened, input);
            EXPECT_TRUE (kelutest::identical (before, after));
            EXPECT_EQ (pluginView (*reopened), saved);
            EXPECT_EQ (hostView (*reopened), saved);
            EXPECT_EQ (reopened->getCurrentProgram(), 13);
        }
    }
}

// The validators' state test as a table: save, move one parameter, restore; the host reads back
// exactly what it read before, for every parameter, also when the host moved the program, to an
// instance being set up (the program only noted) or to one that plays (the program applied).
TEST_F (Vst3Session, RestoreBringsBackWhatTheHostRead)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->setCurrentProgram (29);
    kelu::hosting::pumpMessages (200);
    setHostValue (*plugin, kelu::param::gainMatch, 0.539f); // a switch left between its states
    kelu::hosting::pumpMessages (100);
    const auto before = hostView (*plugin);
    EXPECT_EQ (before[kelu::param::gainMatch], 1.0f);
    const auto blob = save (*plugin);

    struct Pass
    {
        const char* name;
        bool programMoved, playing;
    };
    for (const auto& pass : { Pass { "", false, false }, Pass { " after a program change", true, false },
                              Pass { " after a program change, playing", true, true } })
    {
        if (pass.playing)
        {
            plugin->prepareToPlay (48000.0, 512);
            std::thread audio ([&] {
                juce::AudioBuffer<float> block (2, 512);
                juce::MidiBuffer midi;
                block.clear();
                plugin->processBlock (block, midi);
            });
            audio.join();
        }
        for (int k = 0; k < numParameters; ++k)
        {
            SCOPED_TRACE (juce::String (ids[k]) + pass.name);
            for (float v : { 0.0f, 0.24f, 0.54f, 0.63f, 1.0f })
            {
                if (pass.programMoved)
                    plugin->setCurrentProgram (k % 2 == 0 ? 4 : 41);
                setHostValue (*plugin, k, v);
                restore (*plugin, blob);
                EXPECT_EQ (hostView (*plugin), before) << v;
            }
        }
    }

    // Long after the last program request, none of them has landed on the restored state.
    kelu::hosting::pumpMessages (300);
    EXPECT_EQ (hostView (*plugin), before);
    EXPECT_EQ (pluginView (*plugin), before);
}

// A host that loads a preset from its own program list counts every change it hears of after its
// call as the user's edit (Ardour then marks the preset modified). Asked on a thread of the
// host's own (here the host's message thread; the plug-in's message thread is its own), every
// change of the preset reaches the host before the call returns, and none comes later, while the
// plug-in plays and its messages run.
TEST_F (Vst3Session, PresetChangesAllArriveWithinTheProgramRequest)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    const auto play = [&] { // on an audio thread of its own, as a host plays
        std::thread audio ([&] {
            for (int i = 0; i < 4; ++i)
            {
                block.clear();
                plugin->processBlock (block, midi);
            }
        });
        audio.join();
    };
    play();
    kelu::hosting::pumpMessages (100);

    kelutest::HeardChanges heard (numParameters);
    plugin->addListener (&heard);

    for (int program : { 2, 13, 41, 0 }) // "Hushed Tape" first
    {
        SCOPED_TRACE (program);
        heard.take();
        plugin->setCurrentProgram (program);
        const auto during = heard.take();
        const auto atReturn = hostView (*plugin);
        play();
        kelu::hosting::pumpMessages (300);
        play();
        const auto later = heard.take();

        EXPECT_FALSE (during.empty());
        reference.applyPreset (program);
        for (int k = 0; k < numParameters; ++k)
            if (kelu::isPresetParameter (k))
            {
                EXPECT_EQ (atReturn[(size_t) k], reference.getParameters()[k]->getValue()) << ids[k];
            }
        for (const auto& [k, value] : later)
            EXPECT_EQ (value, atReturn[(size_t) k]) << ids[k] << " changed after the request returned";
        EXPECT_EQ (hostView (*plugin), atReturn);
    }
    plugin->removeListener (&heard);
}

// Choosing factory presets through the host's program parameter: afterwards the host's view of
// all 50 parameters is what the plug-in holds, both after playing and after the messages.
TEST_F (Vst3Session, ProgramChangesReachTheHostsView)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;

    for (int program : { 4, 13, 41, 61, 0 })
    {
        SCOPED_TRACE (program);
        plugin->setCurrentProgram (program);
        for (int i = 0; i < 4; ++i)
        {
            block.clear();
            plugin->processBlock (block, midi);
        }
        kelu::hosting::pumpMessages (150);
        block.clear();
        plugin->processBlock (block, midi);
        EXPECT_EQ (hostView (*plugin), pluginView (*plugin));
        EXPECT_EQ (plugin->getCurrentProgram(), program);

        reference.applyPreset (program);
        for (int k = 0; k < numParameters; ++k)
            if (kelu::isPresetParameter (k))
            {
                EXPECT_EQ (hostView (*plugin)[(size_t) k], reference.getParameters()[k]->getValue()) << ids[k];
            }
    }
}

} // namespace
