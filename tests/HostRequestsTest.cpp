// What hosts do around the state: values between a switch's or a choice's items, the pattern of
// the validators' state test, program changes in every order around a restored state, and
// program changes asked for on the host's different threads.
#include "hosting/Vst3Host.h"
#include "support/ProcessorFixture.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

class HostRequests : public kelutest::ProcessorFixture
{
protected:
    juce::MemoryBlock save()
    {
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        return blob;
    }

    void restore (const juce::MemoryBlock& blob) { processor.setStateInformation (blob.getData(), (int) blob.getSize()); }

    std::array<float, numParameters> hostView() const
    {
        std::array<float, numParameters> v {};
        for (int k = 0; k < numParameters; ++k)
            v[(size_t) k] = processor.getParameters()[k]->getValue();
        return v;
    }

    // A factory preset with two edits on top: the sound a user saves in a project.
    void editedPreset()
    {
        processor.applyPreset (13); // "Drum Glue"
        setReal ("mix", 80.0f);
        setReal ("output", -1.0f);
    }
};

// Normalised values the validators and automation lanes give, between and on the items.
constexpr float hostValues[] = { 0.0f, 0.24f, 0.54f, 0.63f, 1.0f };

TEST_F (HostRequests, SwitchesAndChoicesHoldOnlyTheirItems)
{
    for (int k = 0; k < numParameters; ++k)
    {
        auto* stepped = dynamic_cast<kelu::SteppedParameter*> (processor.getParameters()[k]);
        if (stepped == nullptr)
            continue;
        const float last = (float) (stepped->items.size() - 1);
        for (float v : hostValues)
        {
            SCOPED_TRACE (juce::String (ids[k]) + " at " + juce::String (v));
            stepped->setValueNotifyingHost (v);
            const float item = std::round (v * last);
            EXPECT_EQ (stepped->getValue(), item / last);
            EXPECT_EQ (real (ids[k]), item);
            EXPECT_EQ (stepped->getText (v, 64), stepped->items[(int) item]);
            EXPECT_EQ (stepped->getText (v, 0), stepped->items[(int) item]); // 0: no length limit
            EXPECT_EQ (stepped->takeSnapped(), item / last != v);            // the host hears of the item it chose
        }
    }

    // Hostile values select an item too.
    auto* motion = processor.getParameters()[kelu::param::motion];
    for (float v : { -3.0f, 7.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        motion->setValue (v);
        EXPECT_TRUE (motion->getValue() == 0.0f || motion->getValue() == 1.0f) << v;
    }
}

// The host's value after save, a move and restore is exactly the one it read before saving,
// for every parameter and whatever value it was moved to, also while a program change from
// the host is still pending.
TEST_F (HostRequests, RestoreGivesBackExactlyWhatWasSaved)
{
    editedPreset();
    processor.getParameters()[kelu::param::gainMatch]->setValueNotifyingHost (0.539f); // snaps to on
    const auto before = hostView();
    const auto blob = save();

    for (bool programMoved : { false, true })
    {
        for (int k = 0; k < numParameters; ++k)
        {
            for (float v : hostValues)
            {
                SCOPED_TRACE (juce::String (ids[k]) + " moved to " + juce::String (v) + (programMoved ? " with a program change" : ""));
                if (programMoved)
                    processor.setCurrentProgram (4);
                processor.getParameters()[k]->setValueNotifyingHost (v);
                restore (blob);
                processor.handleHostRequests();
                EXPECT_EQ (hostView(), before);
                EXPECT_EQ (processor.getCurrentProgram(), 13);
            }
        }
    }
    processor.apvts.copyState(); // what the parameter tree's timer would record by now
    EXPECT_FALSE (processor.canUndo());
}

// A restored session sounds as it was saved whichever order the host sends the state and the
// program it names in, to an instance being set up or to one that plays (where the program is
// applied at once); a program asked for after the state is a user's choice and is applied,
// the restored one too (choosing it again drops the edits). A VST3 host echoing the restored
// program back after the state is filtered by the VST3 wrapper (see the Vst3Session tests).
TEST_F (HostRequests, ProgramChangesAroundARestoredState)
{
    editedPreset();
    const auto saved = allValues();
    const auto blob = save();

    struct Order
    {
        const char* name;
        int programBefore, programAfter; // -1: none
        bool sameAsSaved;
    };
    const Order orders[] = {
        { "state alone", -1, -1, true },
        { "program, then state", 13, -1, true },
        { "another program, then state", 4, -1, true },
        { "state, then its program chosen again", -1, 13, false },
        { "state, then another program", -1, 4, false },
    };

    for (bool played : { false, true })
    {
        for (const auto& order : orders)
        {
            SCOPED_TRACE (juce::String (order.name) + (played ? ", to an instance that plays" : ""));
            KeluAudioProcessor fresh;
            if (played)
            {
                fresh.prepareToPlay (48000.0, 64);
                std::thread audio ([&fresh] {
                    juce::AudioBuffer<float> block (2, 64);
                    juce::MidiBuffer midi;
                    block.clear();
                    fresh.processBlock (block, midi);
                });
                audio.join();
            }
            if (order.programBefore >= 0)
                fresh.setCurrentProgram (order.programBefore);
            fresh.setStateInformation (blob.getData(), (int) blob.getSize());
            if (order.programAfter >= 0)
                fresh.setCurrentProgram (order.programAfter);
            fresh.handleHostRequests();

            std::array<float, numParameters> values {};
            for (int k = 0; k < numParameters; ++k)
                values[(size_t) k] = fresh.apvts.getRawParameterValue (ids[k])->load();
            EXPECT_EQ (values == saved, order.sameAsSaved);
            EXPECT_EQ (fresh.getCurrentProgram(), order.programAfter >= 0 ? order.programAfter : 13);
            if (! order.sameAsSaved)
            {
                EXPECT_FALSE (fresh.isPresetModified());
            }
        }
    }
}

// A host that loads a preset from its own program list counts the changes it hears of after its
// call as the user's edits, so once the instance plays a program is applied before the call
// returns: at once on the message thread, and by the message thread while a host thread waits.
// Before the instance has played (a host setting it up, restoring a session) a request is only
// noted, as it is on the audio thread (see the Realtime tests), and so is one the message thread
// does not come to in time; each reads back at once and is applied when the message thread runs.
TEST_F (HostRequests, ProgramChangesReachTheHostWithinItsCall)
{
    struct Heard : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            programChanges += details.programChanged ? 1 : 0;
        }
        std::atomic<int> changes { 0 }, programChanges { 0 };
    } heard;
    processor.addListener (&heard);

    const auto presetValues = [] (int program) {
        KeluAudioProcessor reference;
        reference.applyPreset (program);
        std::array<float, numParameters> v {};
        for (int k = 0; k < numParameters; ++k)
            v[(size_t) k] = reference.apvts.getRawParameterValue (ids[k])->load();
        return v;
    };

    // Asked before the instance has played.
    const auto initial = allValues();
    processor.setCurrentProgram (4);
    EXPECT_EQ (allValues(), initial);
    EXPECT_EQ (heard.changes.load(), 0);
    EXPECT_EQ (processor.getCurrentProgram(), 4);
    processor.handleHostRequests();
    EXPECT_EQ (allValues(), presetValues (4));

    // The instance plays, on an audio thread of the host's that lives on (a thread that ended
    // may lend its identity to the next one).
    processor.prepareToPlay (48000.0, 64);
    std::atomic<bool> played { false }, stop { false };
    std::thread audio ([&] {
        juce::AudioBuffer<float> block (2, 64);
        juce::MidiBuffer midi;
        block.clear();
        processor.processBlock (block, midi);
        played = true;
        while (! stop.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    });
    while (! played.load())
        std::this_thread::yield();

    // Asked on the message thread.
    heard.changes = 0;
    heard.programChanges = 0;
    processor.setCurrentProgram (4);
    EXPECT_GT (heard.changes.load(), 0);
    EXPECT_EQ (heard.programChanges.load(), 1); // the host's program display follows
    EXPECT_EQ (allValues(), presetValues (4));
    EXPECT_EQ (processor.currentPresetName(), "Clean Slate");
    EXPECT_EQ (processor.getUndoDescription(), "Preset");

    // Asked on a host thread while the message thread runs its loop.
    {
        std::atomic<bool> returned { false };
        std::array<float, numParameters> atReturn {};
        std::thread host ([&] {
            processor.setCurrentProgram (2);
            atReturn = allValues();
            returned = true;
        });
        while (! returned.load())
            kelu::hosting::pumpMessages (1);
        host.join();
        EXPECT_EQ (atReturn, presetValues (2));
        EXPECT_EQ (processor.currentPresetName(), "Hushed Tape");
    }

    // Nothing reaches the host after either call.
    heard.changes = 0;
    kelu::hosting::pumpMessages (60);
    processor.handleHostRequests();
    EXPECT_EQ (heard.changes.load(), 0);

    // Asked on a host thread while the message thread does not answer.
    const auto before = allValues();
    std::thread host ([this] { processor.setCurrentProgram (29); });
    host.join();
    EXPECT_EQ (allValues(), before);
    EXPECT_EQ (processor.getCurrentProgram(), 29); // what the host asked for reads back at once
    processor.handleHostRequests();
    EXPECT_EQ (allValues(), presetValues (29));

    // Choosing a preset in the editor tells the host too, and outranks an older request of the
    // host that is still waiting.
    heard.programChanges = 0;
    processor.applyPreset (7);
    EXPECT_EQ (heard.programChanges.load(), 1);
    std::thread late ([this] { processor.setCurrentProgram (41); });
    late.join();
    processor.applyPreset (22);
    processor.handleHostRequests();
    EXPECT_EQ (processor.getCurrentProgram(), 22);
    EXPECT_EQ (allValues(), presetValues (22));

    stop = true;
    audio.join();
    processor.removeListener (&heard);
}

// What the plug-in writes always loads again: a foreign state's slots are kept to the sound
// they carry, and an over-long user preset name (which no preset file can have) is dropped.
TEST_F (HostRequests, ForeignStateSavesToSomethingThatLoadsAgain)
{
    // Raw UTF-8, as another writer may store it: within the reader's limits as it stands, but
    // several times longer once written back with every non-ASCII character escaped.
    const juce::String wide = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa4"), 1500);
    const auto text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KELU_STATE schema=\"4\" userPreset=\"" + wide
                      + "\"><PARAM id=\"drive\" value=\"77\"/>"
                        "<KELU_SOUND slot=\"0\" drive=\"77\" warmth=\"nan\" note=\""
                      + wide + "\">"
                               "<KELU_SOUND slot=\"1\"/></KELU_SOUND></KELU_STATE>";

    // The framework's envelope: magic number, text length, the text and its terminator.
    juce::MemoryBlock foreign;
    juce::MemoryOutputStream out (foreign, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
    out.flush();

    restore (foreign);
    ASSERT_EQ (real ("drive"), 77.0f);
    ASSERT_TRUE (processor.getSlot (0).isValid());
    EXPECT_FALSE (processor.getSlot (0).hasProperty ("note"));
    EXPECT_FALSE (processor.getSlot (0).hasProperty ("warmth"));
    EXPECT_EQ (processor.getSlot (0).getNumChildren(), 0);

    const auto written = save();
    KeluAudioProcessor other;
    other.setStateInformation (written.getData(), (int) written.getSize());
    EXPECT_EQ (other.apvts.getRawParameterValue ("drive")->load(), 77.0f);
    ASSERT_TRUE (other.getSlot (0).isValid());
    EXPECT_EQ ((double) other.getSlot (0).getProperty ("drive"), 77.0);
}

} // namespace
