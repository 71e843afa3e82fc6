// The saved state: a round trip of everything it carries, and defensive reading.
#include <functional>
#include <sys/stat.h>

#include "support/ProcessorFixture.h"

namespace
{

class State : public kelutest::ProcessorFixture
{
protected:
    void TearDown() override { KeluAudioProcessor::userPresetFolder().deleteRecursively(); }

    // A state document built by hand, as an older or a hostile host project might hold it.
    static juce::MemoryBlock stateBlob (const juce::String& xmlText)
    {
        // xmlText must be well-formed: parseXML returns null otherwise, and the result is
        // dereferenced at once.
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), blob);
        return blob;
    }

    void restore (const juce::MemoryBlock& blob) { processor.setStateInformation (blob.getData(), (int) blob.getSize()); }
    void restore (const juce::String& xmlText) { restore (stateBlob (xmlText)); }
};

TEST_F (State, RoundTripRestoresEverything)
{
    processor.applyPreset (29);
    processor.switchAB(); // A holds preset 29, B is active
    setReal ("drive", 12.34f);
    setReal ("palette", 2.0f);
    setReal ("gainMatch", 0.0f);
    setReal ("delta", 1.0f);
    setReal ("lfoTarget", 3.0f);
    processor.setUiSettings ({ 1.25f, 1.4f, false }, false);

    juce::MemoryBlock blob;
    processor.getStateInformation (blob);

    KeluAudioProcessor other;
    other.setStateInformation (blob.getData(), (int) blob.getSize());
    for (int k = 0; k < numParameters; ++k)
        EXPECT_EQ (other.apvts.getRawParameterValue (ids[k])->load(), real (ids[k])) << ids[k];
    EXPECT_EQ (other.getCurrentProgram(), 29);
    EXPECT_EQ (other.getActiveSlot(), 1);
    ASSERT_TRUE (other.getSlot (0).isValid() && other.getSlot (1).isValid());
    for (int slot = 0; slot < 2; ++slot)
    {
        const auto& original = processor.getSlot (slot);
        EXPECT_EQ ((int) other.getSlot (slot).getProperty ("slot"), slot);
        for (int i = 0; i < original.getNumProperties(); ++i)
        {
            const auto name = original.getPropertyName (i);
            // Compared as numbers, because values that went through XML come back as text while
            // the originals may hold numbers.
            EXPECT_EQ ((double) other.getSlot (slot).getProperty (name), (double) original.getProperty (name)) << name.toString();
        }
    }
    EXPECT_EQ (other.getUiSettings().scale, 1.25f);
    EXPECT_EQ (other.getUiSettings().textScale, 1.4f);
    EXPECT_FALSE (other.getUiSettings().reverseLink);
    EXPECT_FALSE (other.canUndo());

    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (xml->getIntAttribute ("schema"), 4);
    // Pins the document's shape: a child element added to or dropped from the saved state fails
    // here, as a changed schema number does above.
    EXPECT_EQ (xml->getNumChildElements(), 52);
}

// Without a stored gainMatch the schema chooses: 2 gives 0 and 3 gives 1. A stored 1 holds even in
// a document that names no schema.
TEST_F (State, SchemaDecidesAMissingGainMatch)
{
    restore ("<KELU_STATE schema=\"2\"><PARAM id=\"drive\" value=\"50\"/></KELU_STATE>");
    EXPECT_EQ (real ("gainMatch"), 0.0f);
    EXPECT_EQ (real ("drive"), 50.0f);

    // Follows a restore that set drive to 50, so the 35 below shows that a parameter absent from
    // the document returns to its default instead of keeping its value.
    restore ("<KELU_STATE schema=\"3\"/>");
    EXPECT_EQ (real ("gainMatch"), 1.0f);
    EXPECT_EQ (real ("drive"), 35.0f); // missing: default

    restore ("<KELU_STATE><PARAM id=\"gainMatch\" value=\"1\"/></KELU_STATE>"); // no schema: 1
    EXPECT_EQ (real ("gainMatch"), 1.0f);
}

TEST_F (State, ValuesAreCheckedClampedAndSnapped)
{
    struct Case
    {
        const char* id;
        const char* stored;
        float expected;
    };
    // nan falls back to drive's default of 35, and inf gives 0 for tone rather than the top of its
    // range. Finite values are brought into range, as 1000 to 100 for mix, and to the parameter's
    // step, as 3.456 to 3.46 for lowGain and 1.7 to choice 2 for character. Text without a number
    // ends up as 0.
    const Case cases[] = {
        { "drive", "nan", 35.0f },
        { "tone", "inf", 0.0f },
        { "mix", "1000", 100.0f },
        { "output", "12.345", 12.0f },
        { "lowGain", "3.456", 3.46f },
        { "character", "1.7", 2.0f },
        { "bypass", "0.2", 0.0f },
        { "lfoRate", "-4", 0.0f },
        { "width", "garbage", 0.0f },
    };
    juce::String xml = "<KELU_STATE schema=\"4\">";
    for (const auto& c : cases)
        xml << "<PARAM id=\"" << c.id << "\" value=\"" << c.stored << "\"/>";
    xml << "<PARAM id=\"unknown\" value=\"5\"/><OTHER drive=\"3\"/></KELU_STATE>";
    restore (xml);

    for (const auto& c : cases)
        EXPECT_NEAR (real (c.id), c.expected, 1e-5f) << c.id << " = " << c.stored;

    // Saves again to show that unknown entries are dropped on reading and not carried into the
    // next save.
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    const auto written = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (written->getChildByAttribute ("id", "unknown"), nullptr);
    EXPECT_EQ (written->getChildByName ("OTHER"), nullptr);
}

TEST_F (State, PresetIndexSlotsAndActiveSlot)
{
    // Index 99 is held to the last preset, 61, and active slot 7 to 1. Of the three sounds only
    // the one for slot 1 is kept: 2 is out of range, and the sound without a slot must not be
    // taken for slot 0, which a missing number could easily read as.
    restore ("<KELU_STATE factoryPreset=\"99\" abActive=\"7\">"
             "<KELU_SOUND slot=\"1\" drive=\"10\"/><KELU_SOUND slot=\"2\" drive=\"20\"/>"
             "<KELU_SOUND drive=\"30\"/></KELU_STATE>");
    EXPECT_EQ (processor.getCurrentProgram(), 61);
    EXPECT_EQ (processor.getActiveSlot(), 1);
    EXPECT_FALSE (processor.getSlot (0).isValid());
    ASSERT_TRUE (processor.getSlot (1).isValid());
    EXPECT_EQ ((int) processor.getSlot (1).getProperty ("drive"), 10);

    // This document holds no sounds, so the slot filled by the restore before it must be emptied.
    restore ("<KELU_STATE factoryPreset=\"-5\"/>");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getActiveSlot(), 0);
    EXPECT_FALSE (processor.getSlot (1).isValid());
}

// uiSize acts as the switch for the interface settings. Without it uiText is ignored; with it,
// even when its value is nan, the text size is read and 9 is held to 1.5, while the scale becomes
// 0.85.
TEST_F (State, InterfaceSettingsOnlyWithUiSize)
{
    processor.setUiSettings ({ 1.1f, 1.2f, true }, false);
    restore ("<KELU_STATE uiText=\"1.5\" uiReverseLink=\"0\"/>");
    EXPECT_EQ (processor.getUiSettings().scale, 1.1f);
    EXPECT_EQ (processor.getUiSettings().textScale, 1.2f);

    restore ("<KELU_STATE uiSize=\"nan\" uiText=\"9\"/>");
    EXPECT_EQ (processor.getUiSettings().scale, 0.85f);
    EXPECT_EQ (processor.getUiSettings().textScale, 1.5f);
    EXPECT_TRUE (processor.getUiSettings().reverseLink);
}

TEST_F (State, UserPresetReferenceComesBackOnlyFromAnExistingFile)
{
    processor.applyPreset (3);
    ASSERT_TRUE (processor.saveUserPreset ("Keeper"));
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);

    KeluAudioProcessor other;
    other.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_TRUE (other.isUserPresetActive());
    EXPECT_EQ (other.currentPresetName(), "Keeper");
    EXPECT_FALSE (other.isPresetModified());

    // With the file gone, the name falls back to the factory preset applied first, yet the sound
    // still comes from the state's own parameter values.
    KeluAudioProcessor::userPresetFolder().getChildFile ("Keeper.kelupreset").deleteFile();
    KeluAudioProcessor third;
    third.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FALSE (third.isUserPresetActive());
    EXPECT_EQ (third.currentPresetName(), "Wide Velvet");
    EXPECT_EQ (third.apvts.getRawParameterValue ("width")->load(), real ("width"));

    // A name that leads to a FIFO or an endless device is neither waited on nor read.
    const auto file = KeluAudioProcessor::userPresetFolder().getChildFile ("Keeper.kelupreset");
    // std::function gives the two lambdas a common type. Opening a FIFO for reading blocks while
    // it has no writer, so a restore that tried it would show as a hang, not as a failed check.
    for (const auto& make : std::vector<std::function<bool()>> {
             [&] { return ::mkfifo (file.getFullPathName().toRawUTF8(), 0644) == 0; },
             [&] { return juce::File ("/dev/zero").createSymbolicLink (file, true); } })
    {
        file.deleteFile();
        ASSERT_TRUE (make());
        KeluAudioProcessor fourth;
        fourth.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_FALSE (fourth.isUserPresetActive());
        EXPECT_EQ (fourth.apvts.getRawParameterValue ("width")->load(), real ("width"));
    }
}

TEST_F (State, ForeignOrBrokenDataChangesNothing)
{
    setReal ("drive", 44.0f);
    // Fills slot A and makes B active, so the checks at the end can also tell whether a rejected
    // state touched the slots.
    processor.switchAB();
    const auto before = allValues();

    const char junk[] = "not a state at all";
    processor.setStateInformation (junk, (int) sizeof (junk));
    processor.setStateInformation (nullptr, 0);
    restore ("<OTHER_STATE><PARAM id=\"drive\" value=\"1\"/></OTHER_STATE>");
    auto truncated = stateBlob ("<KELU_STATE><PARAM id=\"drive\" value=\"1\"/></KELU_STATE>");
    truncated.setSize (truncated.getSize() - 10);
    restore (truncated);

    // Text that ends inside a multi-byte UTF-8 sequence.
    juce::MemoryOutputStream badText;
    const char text[] = "<KELU_STATE><PARAM id=\"drive\" value=\"\xE0";
    // Built by hand because stateBlob needs text that parses. The length leaves out the array's
    // terminating zero, so the data ends right on the lead byte of a three-byte sequence.
    badText.writeInt (0x21324356);
    badText.writeInt ((int) sizeof (text) - 1);
    badText.write (text, sizeof (text) - 1);
    restore (badText.getMemoryBlock());

    // Nesting deep enough to overflow the stack of a recursive parser.
    juce::MemoryOutputStream deep;
    const auto deepText = "<KELU_STATE>" + juce::String::repeatedString ("<PARAM>", 100000);
    deep.writeInt (0x21324356);
    deep.writeInt ((int) deepText.length());
    deep.write (deepText.toRawUTF8(), (size_t) deepText.length());
    restore (deep.getMemoryBlock());

    EXPECT_EQ (allValues(), before);
    EXPECT_EQ (processor.getActiveSlot(), 1);
    EXPECT_TRUE (processor.getSlot (0).isValid());
}

} // namespace
