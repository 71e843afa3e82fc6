// The shipped VST3, loaded through JUCE's own VST3 hosting as a host would.
#include <gtest/gtest.h>

#include "PluginProcessor.h"
#include "hosting/Vst3Host.h"
#include "support/ExpectedLatency.h"
#include "support/Signals.h"

namespace
{

class Vst3Plugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = kelu::hosting::loadVst3 (juce::File (KELU_VST3_BUNDLE), 48000.0, 512, error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    void TearDown() override { plugin.reset(); }

    // Prepares, lets the latency change reach the host, then runs `in` through in blocks.
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& in, int block)
    {
        plugin->prepareToPlay (48000.0, block);
        kelu::hosting::pumpMessages (300);
        juce::MidiBuffer midi;
        return kelutest::processInBlocks (in, block, [&] (auto& b) { plugin->processBlock (b, midi); });
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

TEST_F (Vst3Plugin, IdentityAsTheHostSeesIt)
{
    const auto desc = plugin->getPluginDescription();
    EXPECT_EQ (desc.name, "KELU");
    EXPECT_EQ (desc.manufacturerName, "Tarnwick Audio");
    EXPECT_EQ (desc.version, "1.0.0");
    EXPECT_EQ (desc.category, "Fx|Dynamics|Distortion|Modulation");
    EXPECT_FALSE (desc.isInstrument);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_EQ (plugin->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2);
    EXPECT_DOUBLE_EQ (plugin->getTailLengthSeconds(), 1.0);
}

// The host's parameter list: the 50 parameters in layout order, with their names, ranges
// (the texts at both ends), units and defaults; then the VST3 program-change parameter
// through which the host picks one of the factory presets.
TEST_F (Vst3Plugin, ParametersInOrderWithNamesRangesAndDefaults)
{
    KeluAudioProcessor reference;
    const auto& ours = reference.getParameters();
    const auto& hosted = plugin->getParameters();
    ASSERT_EQ (hosted.size(), 51);
    EXPECT_EQ (hosted[50]->getName (64), "Program");
    EXPECT_EQ (hosted[50]->getNumSteps(), 62);
    EXPECT_EQ (plugin->getNumPrograms(), 62);
    EXPECT_EQ (plugin->getProgramName (0), "Soft Focus");

    for (int k = 0; k < 50; ++k)
    {
        SCOPED_TRACE (ids[k]);
        auto* h = hosted[k];
        auto* o = ours[k];
        EXPECT_EQ (h->getName (64), o->getName (64));
        EXPECT_EQ (h->getLabel(), o->getLabel());
        EXPECT_NEAR (h->getDefaultValue(), o->getDefaultValue(), 1e-6f);
        EXPECT_NEAR (h->getValue(), o->getDefaultValue(), 1e-6f);
        EXPECT_EQ (h->getText (0.0f, 64), o->getText (0.0f, 64));
        EXPECT_EQ (h->getText (1.0f, 64), o->getText (1.0f, 64));
        EXPECT_EQ (h->getNumSteps(), o->getNumSteps());
    }
    EXPECT_EQ (hosted[0]->getName (64), "Kelu");
    EXPECT_EQ (hosted[11]->getText (1.0f, 64), "5000.00");
    EXPECT_EQ (hosted[44]->getText (1.0f, 64), "Volume");
    EXPECT_EQ (plugin->getBypassParameter(), hosted[kelu::bypassIndex]);
}

TEST_F (Vst3Plugin, ReportsItsLatencyAfterPrepare)
{
    for (int block : { 512, 64 })
    {
        plugin->prepareToPlay (48000.0, block);
        kelu::hosting::pumpMessages (300);
        EXPECT_EQ (plugin->getLatencySamples(), kelutest::expectedLatency (48000.0, block));
    }
    EXPECT_EQ (kelutest::expectedLatency (48000.0, 512) - 552, kelutest::expectedLatency (96000.0, 512) - 1104);
}

// With the host's bypass on, a block comes back as the input delayed by exactly the latency.
TEST_F (Vst3Plugin, BypassedOutputIsTheInputDelayedByTheLatency)
{
    plugin->getBypassParameter()->setValueNotifyingHost (1.0f);
    const auto in = kelutest::makeBuffer ({ kelutest::noise (24000, 0.5f, 11), kelutest::noise (24000, 0.5f, 12) });
    const auto out = run (in, 512);
    const int latency = plugin->getLatencySamples();
    EXPECT_EQ (latency, kelutest::expectedLatency (48000.0, 512));
    EXPECT_EQ (kelutest::maxDelayedDifference (in, out, latency, latency + 4800), 0.0f);
}

TEST_F (Vst3Plugin, RunsMonoWhenTheHostAsksForIt)
{
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (plugin->setBusesLayout (mono));

    juce::AudioProcessor::BusesLayout monoToStereo;
    monoToStereo.inputBuses.add (juce::AudioChannelSet::mono());
    monoToStereo.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (monoToStereo));

    plugin->getBypassParameter()->setValueNotifyingHost (1.0f);
    const auto in = kelutest::makeBuffer ({ kelutest::noise (12000, 0.5f, 13) });
    const auto out = run (in, 256);
    EXPECT_EQ (kelutest::maxDelayedDifference (in, out, plugin->getLatencySamples(), plugin->getLatencySamples() + 4800), 0.0f);
}

} // namespace
