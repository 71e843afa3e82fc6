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
    EXPECT_EQ (plugin->getBypassParameter(), hosted[kelu::param::bypass]);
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

// A state saved by one instance restores in another: same parameters, same program, and the
// same audio for the same input afterwards.
TEST_F (Vst3Plugin, StateRestoresInASecondInstance)
{
    // The host's program and parameter changes reach the plug-in with the next block, so the
    // program is chosen first and played, then the parameters are moved and played.
    const juce::AudioBuffer<float> silence = kelutest::makeBuffer ({ std::vector<float> (4096, 0.0f), std::vector<float> (4096, 0.0f) });
    plugin->setCurrentProgram (34); // "House Pump": modulation, pumping, dynamics
    run (silence, 512);
    const auto& params = plugin->getParameters();
    for (int k : { 1, 8, 25 })
        params[k]->setValueNotifyingHost (0.3f + 0.1f * (float) (k % 3));
    run (silence, 512);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    juce::String error;
    auto second = kelu::hosting::loadVst3 (juce::File (KELU_VST3_BUNDLE), 48000.0, 512, error);
    ASSERT_NE (second, nullptr) << error;
    second->setStateInformation (state.getData(), (int) state.getSize());
    kelu::hosting::pumpMessages (200);
    EXPECT_EQ (second->getCurrentProgram(), 34);
    for (int k : { 1, 8, 25 })
        EXPECT_NEAR (second->getParameters()[k]->getValue(), 0.3f + 0.1f * (float) (k % 3), 1e-6f) << ids[k];

    const auto in = kelutest::makeBuffer ({ kelutest::noise (48000, 0.5f, 21), kelutest::noise (48000, 0.5f, 22) });
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> outs[2];
    int i = 0;
    for (auto* instance : { plugin.get(), second.get() })
    {
        instance->releaseResources(); // a host skips a prepare that changes nothing
        instance->prepareToPlay (48000.0, 512);
        outs[i++] = kelutest::processInBlocks (in, 512, [&] (auto& b) { instance->processBlock (b, midi); });
    }
    EXPECT_TRUE (kelutest::identical (outs[0], outs[1]));
    EXPECT_GT (outs[0].getMagnitude (0, 48000), 0.01f);
}

} // namespace
