// The parameter set and the processor shell as the host and the engine see them.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "PluginProcessor.h"
#include "support/Assertions.h"
#include "support/Signals.h"

namespace
{

// One hand-written row of what a host is told about a parameter. For choices and switches the
// maximum is the last item's index, so three items give 0 to 2, and the skew is compared for
// floats only.
struct ExpectedParameter
{
    int index;
    const char* id;
    const char* name;
    // The version hint given to JUCE with the parameter's id, expected to stay fixed once a
    // parameter exists.
    int version;
    float min, max, defaultValue, skew;
    const char* label;
    int numItems; // choices; 0 for float, 2 for bool
};

// Spot checks of what hosts see, written out by hand: one row per kind of parameter.
const ExpectedParameter spotChecks[] = {
    { 0, "warmth", "Kelu", 1, 0.0f, 100.0f, 35.0f, 1.0f, "", 0 },
    { 2, "character", "Character", 1, 0.0f, 2.0f, 0.0f, 1.0f, "", 3 },
    { 5, "bypass", "Bypass", 1, 0.0f, 1.0f, 0.0f, 1.0f, "", 2 },
    { 6, "motion", "Tape motion", 1, 0.0f, 1.0f, 1.0f, 1.0f, "", 2 },
    { 7, "palette", "Palette", 1, 0.0f, 2.0f, 0.0f, 1.0f, "", 3 },
    { 11, "midFreq", "Mid Freq", 2, 300.0f, 5000.0f, 1500.0f, 0.45f, "Hz", 0 },
    { 15, "ratio", "Ratio", 2, 1.0f, 12.0f, 2.0f, 0.6f, ":1", 0 },
    { 36, "ceiling", "Ceiling", 2, -6.0f, 0.0f, -1.0f, 1.0f, "dB", 0 },
    { 37, "safety", "Peak safety", 2, 0.0f, 1.0f, 1.0f, 1.0f, "", 2 },
    { 38, "gainMatch", "Gain Match", 3, 0.0f, 1.0f, 1.0f, 1.0f, "", 2 },
    { 39, "delta", "Delta Listen", 3, 0.0f, 1.0f, 0.0f, 1.0f, "", 2 },
    { 40, "driveFocus", "Drive Focus", 4, -100.0f, 100.0f, 0.0f, 1.0f, "%", 0 },
    { 41, "lfoShape", "LFO Shape", 4, 0.0f, 6.0f, 5.0f, 1.0f, "", 7 },
    { 42, "lfoRate", "LFO Rate", 4, 0.0f, 7.0f, 3.0f, 1.0f, "", 8 },
    { 44, "lfoTarget", "LFO Target", 4, 0.0f, 9.0f, 9.0f, 1.0f, "", 10 },
    { 46, "envRelease", "Env Release", 4, 10.0f, 1000.0f, 150.0f, 0.4f, "ms", 0 },
    { 49, "envTarget", "Env Target", 4, 0.0f, 9.0f, 0.0f, 1.0f, "", 10 },
};

TEST (Parameters, LayoutIsWhatHostsSee)
{
    KeluAudioProcessor processor;
    const auto& params = processor.getParameters();
    // Fatal on a mismatch, because the loops below index this list by position.
    ASSERT_EQ (params.size(), 50);

    for (int k = 0; k < params.size(); ++k)
    {
        // The order is checked as well as the ids: the index in ids, in the host's list and in the
        // parameter itself must agree, as code elsewhere in these tests looks parameters up by
        // that index.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[k]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), juce::String (ids[k]));
        EXPECT_EQ (p->getParameterIndex(), k);
    }

    // Every table-built float has the 0.01 interval, its skew, no symmetric skew and its label.
    for (const auto& row : kelu::parameterTable)
    {
        // Only the detail rows are checked here as plain floats with version hint 2. Other
        // sections are covered by the spot checks.
        if (row.section != kelu::Section::detail)
            continue;
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (params[row.index]);
        ASSERT_NE (p, nullptr) << row.id;
        EXPECT_EQ (p->range.interval, 0.01f);
        EXPECT_EQ (p->range.skew, row.skew);
        EXPECT_FALSE (p->range.symmetricSkew);
        EXPECT_EQ (p->getLabel(), juce::String (row.unit));
        EXPECT_EQ (p->getVersionHint(), 2);
        EXPECT_FLOAT_EQ (p->get(), row.defaultValue);
    }

    for (const auto& e : spotChecks)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[e.index]);
        SCOPED_TRACE (e.id);
        EXPECT_EQ (p->getParameterID(), juce::String (e.id));
        EXPECT_EQ (p->getName (64), juce::String (e.name));
        EXPECT_EQ (p->getVersionHint(), e.version);
        EXPECT_EQ (p->getLabel(), juce::String (e.label));
        EXPECT_EQ (p->getNormalisableRange().start, e.min);
        EXPECT_EQ (p->getNormalisableRange().end, e.max);
        // JUCE keeps the default normalised, so it is turned back into a real value first. For
        // midFreq, 1500 Hz is (1200 / 4700)^0.45, about 0.54, and the trip back through the skew
        // can cost a last digit, hence the float comparison.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), e.defaultValue);
        // The cast gives null for a continuous parameter. A stepped one with exactly two items
        // must also report itself as boolean.
        auto* stepped = dynamic_cast<kelu::SteppedParameter*> (p);
        if (e.numItems > 0)
        {
            ASSERT_NE (stepped, nullptr);
            EXPECT_EQ (stepped->isBoolean(), e.numItems == 2);
            EXPECT_EQ (stepped->items.size(), e.numItems);
        }
        else
            EXPECT_EQ (p->getNormalisableRange().skew, e.skew);
    }

    EXPECT_EQ (processor.getBypassParameter(), params[kelu::param::bypass]);
}

// realValues covers the table's parameters only. Tempo, position and play state come from the host
// and are not in it, so they are compared on their own.
bool sameSnapshot (const kelu::Parameters& a, const kelu::Parameters& b)
{
    if (kelu::realValues (a) != kelu::realValues (b))
        return false;
    return a.bpm == b.bpm && a.ppqPosition == b.ppqPosition && a.playing == b.playing;
}

TEST (Parameters, FreshSnapshotIsTheDefaultsWithGainMatchOn)
{
    KeluAudioProcessor processor;
    kelu::Parameters expected;
    // Gain match is set by hand because the parameter starts on, as its spot check shows, and the
    // expected snapshot has to say so.
    expected.gainMatch = true;
    EXPECT_TRUE (sameSnapshot (processor.parameters(), expected));
}

TEST (Parameters, SnapshotRules)
{
    KeluAudioProcessor processor;
    // Gives the atomic that holds the real value. Storing into it goes round the parameter's own
    // snapping, which is how a switch can be left at 0.49 or 0.5 to find the threshold: 0.5
    // already counts as on.
    auto raw = [&] (const char* id) { return processor.apvts.getRawParameterValue (id); };

    raw ("bypass")->store (0.5f);
    raw ("motion")->store (0.49f);
    raw ("lfoTarget")->store (9.0f);
    const auto p = processor.parameters();
    EXPECT_TRUE (p.bypass);
    EXPECT_FALSE (p.motion);
    EXPECT_EQ (p.lfoTarget, 9);

    // The palette is an interface choice and never reaches the snapshot.
    auto* palette = processor.apvts.getParameter ("palette");
    palette->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (sameSnapshot (processor.parameters(), p));

    // Host values snap to the 0.01 interval.
    auto* drive = processor.apvts.getParameter ("drive");
    // The host side works in 0 to 1, so the real value is converted first. 12.345 lies midway
    // between 12.34 and 12.35 and either is accepted, which is why the tolerance is just over half
    // an interval.
    drive->setValueNotifyingHost (drive->convertTo0to1 (12.345f));
    const float d = processor.parameters().drive;
    EXPECT_NEAR (d * 100.0f, std::round (d * 100.0f), 1e-3f);
    EXPECT_NEAR (d, 12.345f, 0.0051f);
}

// A play head whose answer the test sets. While info is empty it acts as a host that offers a play
// head but no position.
class FakePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return info; }
    juce::Optional<PositionInfo> info;
};

// Each missing piece of transport falls back on its own: tempo to 120, position to -1, so a host
// that gives only a tempo still has its 93 used.
TEST (Processor, PlayHeadDefaults)
{
    KeluAudioProcessor processor;
    auto p = processor.blockParameters (false);
    EXPECT_EQ (p.bpm, 120.0);
    EXPECT_EQ (p.ppqPosition, -1.0);
    EXPECT_FALSE (p.playing);

    FakePlayHead head;
    processor.setPlayHead (&head);
    p = processor.blockParameters (false); // a play head without a position
    EXPECT_EQ (p.bpm, 120.0);
    EXPECT_EQ (p.ppqPosition, -1.0);

    juce::AudioPlayHead::PositionInfo info;
    info.setBpm (93.0);
    info.setIsPlaying (true);
    head.info = info;
    p = processor.blockParameters (false); // tempo but no position
    EXPECT_EQ (p.bpm, 93.0);
    EXPECT_EQ (p.ppqPosition, -1.0);
    EXPECT_TRUE (p.playing);

    info.setPpqPosition (6.5);
    head.info = info;
    EXPECT_EQ (processor.blockParameters (false).ppqPosition, 6.5);
    // The argument forces bypass on for this block's snapshot, whatever the parameter says.
    EXPECT_TRUE (processor.blockParameters (true).bypass);
    // head is declared after the processor and so destroyed before it. Clearing the pointer keeps
    // the processor from holding a dead play head.
    processor.setPlayHead (nullptr);
}

TEST (Processor, BypassedBlocksAreDelayedInputAndLeaveTheParameterAlone)
{
    KeluAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    // The channels use different seeds, so swapped or summed channels would not match the input.
    const auto in = kelutest::makeBuffer ({ kelutest::noise (12000, 0.5f, 3), kelutest::noise (12000, 0.5f, 4) });
    juce::MidiBuffer midi;
    const auto out = kelutest::processInBlocks (in, 512, [&] (auto& b) { processor.processBlockBypassed (b, midi); });

    // After the 25 ms switch ramp the output is the input delayed by the reported latency.
    EXPECT_EQ (kelutest::maxDelayedDifference (in, out, processor.getLatencySamples(), 1200 + processor.getLatencySamples()), 0.0f);
    // Bypassing through the host's callback must not write to the user's own bypass parameter.
    EXPECT_FALSE (processor.parameters().bypass);
}

TEST (Processor, ReportsTheEngineLatency)
{
    KeluAudioProcessor processor;
    kelu::Engine engine;
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        processor.prepareToPlay (rate, 256);
        // A separate engine prepared in the same way gives the reference, so the processor must
        // pass on a new latency each time the rate changes.
        engine.prepare (rate, 256, {});
        EXPECT_EQ (processor.getLatencySamples(), engine.getLatency());
    }
    processor.prepareToPlay (48000.0, 512);
    // The engine was last prepared at 96 kHz, so this sum relies on the oversampler's latency, in
    // samples, being the same at both rates.
    EXPECT_EQ (processor.getLatencySamples(), 552 + engine.getOversamplerLatency());
}

TEST (Processor, MetersAreZeroAfterPrepareAndReset)
{
    KeluAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    auto loud = kelutest::makeBuffer ({ kelutest::noise (512, 0.9f, 5), kelutest::noise (512, 0.9f, 6) });
    juce::MidiBuffer midi;
    processor.processBlock (loud, midi);
    // Shows that the meters did move, without which the zero checks after it would prove nothing.
    EXPECT_GT (processor.meterValues.inputPeak, 0.8f);

    processor.reset();
    processor.meterValues.forEach ([] (const kelu::Relaxed<float>& m) { EXPECT_EQ (m, 0.0f); });

    // Fills the meters again, so that prepareToPlay is tested on its own and not on what reset
    // already cleared.
    processor.processBlock (loud, midi);
    processor.prepareToPlay (44100.0, 128);
    processor.meterValues.forEach ([] (const kelu::Relaxed<float>& m) { EXPECT_EQ (m, 0.0f); });
}

TEST (Processor, BusLayouts)
{
    using Set = juce::AudioChannelSet;
    // One input and output pair with the expected answer. Only mono to mono and stereo to stereo
    // are accepted: both sides must match, and a disabled or surround bus is refused.
    struct Case
    {
        Set in, out;
        bool supported;
    };
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::create5point1(), Set::create5point1(), false },
    };

    KeluAudioProcessor processor;
    for (const auto& c : cases)
    {
        // The layout is only asked about and never applied, so one processor serves for every
        // case.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

// Asked before prepareToPlay, as a host may do while scanning. The tail is in seconds.
TEST (Processor, Identity)
{
    KeluAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "KELU");
    EXPECT_EQ (processor.getTailLengthSeconds(), 1.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

} // namespace

// The message-thread-only operations are asserted in Debug builds, where the test command runs
// the unit tests too: a sound changed from another thread is reported, not silently accepted.
TEST (Processor, SoundChangesOffTheMessageThreadAreAssertedInDebugBuilds)
{
    // Without compiled-in assertions there is nothing to count, so the test is skipped rather than
    // failed.
    if (! kelutest::assertionsCompiledIn())
        GTEST_SKIP() << "assertions are compiled into Debug builds only";

    KeluAudioProcessor processor;
    int reported = 0;
    // Two lambdas have different types, so both are wrapped in std::function to share one list.
    for (const auto& change : { std::function<void()> ([&] { processor.applyPreset (3); }),
                                std::function<void()> ([&] { processor.varySound (0.5f, 7u); }) })
    {
        // Made anew on each pass, so the count belongs to this change alone. The join comes before
        // the count is read, so the thread has finished by then.
        kelutest::ExpectedAssertions expected;
        std::thread (change).join();
        // One call may raise several assertions. Counting it once makes the final 2 mean that both
        // operations were reported, not that one was reported twice.
        reported += expected.count() > 0 ? 1 : 0;
    }
    EXPECT_EQ (reported, 2);
}
