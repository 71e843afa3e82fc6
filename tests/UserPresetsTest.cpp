// User presets: saving, listing, loading and deleting "KELU_SOUND" files in the preset folder.
#include <cstdlib>
#include <sys/stat.h>

#include "support/ProcessorFixture.h"

namespace
{

// Saves, loads, lists and deletes presets through a live processor and checks both what the
// processor reports and what is on disk. The preset folder is the state shared between tests: it
// is wiped before and after each one, so a test starts without even the folder itself. Tests that
// write files by hand therefore create the folder or save a preset first. Deleted presets go to
// the desktop's trash, outside that folder, so the wipe does not reach them and two tests have to
// take the trash's location into account.
class UserPresets : public kelutest::ProcessorFixture
{
protected:
    void SetUp() override { KeluAudioProcessor::userPresetFolder().deleteRecursively(); }
    void TearDown() override { KeluAudioProcessor::userPresetFolder().deleteRecursively(); }

    // Only builds the path and creates nothing. The name must be given as the processor stores it,
    // already trimmed and cut, or the path will not match the saved file.
    static juce::File presetFile (const juce::String& name)
    {
        return KeluAudioProcessor::userPresetFolder().getChildFile (name + ".kelupreset");
    }
};

TEST_F (UserPresets, FolderIsUnderTheHomeDirectory)
{
    EXPECT_EQ (KeluAudioProcessor::userPresetFolder(),
               juce::File ("~").getChildFile ("Library/Audio/Presets/Tarnwick Audio/KELU"));
}

TEST_F (UserPresets, SavingTrimsAndCutsTheNameAndWritesTheSound)
{
    setReal ("drive", 61.5f);
    // Bypass is switched on so that its absence from the file below cannot be put down to a value
    // left at its default.
    setReal ("bypass", 1.0f);
    ASSERT_TRUE (processor.saveUserPreset ("   Night Drive  "));
    EXPECT_TRUE (processor.isUserPresetActive());
    EXPECT_EQ (processor.currentPresetName(), "Night Drive");

    const auto xml = juce::parseXML (presetFile ("Night Drive"));
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("KELU_SOUND"));
    EXPECT_EQ (xml->getStringAttribute ("name"), "Night Drive");
    EXPECT_EQ (xml->getStringAttribute ("plugin"), "Tarnwick KELU");
    EXPECT_EQ (xml->getIntAttribute ("schema"), 4);
    EXPECT_DOUBLE_EQ (xml->getDoubleAttribute ("drive"), 61.5);
    for (const char* absent : { "bypass", "palette", "gainMatch", "delta" })
        EXPECT_FALSE (xml->hasAttribute (absent)) << absent;
    // Of the 50 parameters, the four checked above are left out, which gives 46; the other 3
    // attributes are name, plugin and schema. A new parameter that belongs to the sound changes
    // this count.
    EXPECT_EQ (xml->getNumAttributes(), 46 + 3);

    // Ten letters seven times make 70 characters, of which the first 60 must survive in both the
    // shown name and the file name.
    const juce::String seventy = juce::String::repeatedString ("abcdefghij", 7);
    ASSERT_TRUE (processor.saveUserPreset (seventy));
    EXPECT_EQ (processor.currentPresetName(), seventy.substring (0, 60));
    EXPECT_TRUE (presetFile (seventy.substring (0, 60)).existsAsFile());
}

TEST_F (UserPresets, BlankOrIllegalNamesAreRefused)
{
    // Covers names that are empty, only white space, or made up entirely of characters that cannot
    // be used, so that no usable name is left.
    for (const char* name : { "", "   ", "\t\n", "///", "<>:|?*" })
    {
        EXPECT_FALSE (processor.saveUserPreset (name)) << name;
        EXPECT_FALSE (processor.isUserPresetActive());
    }
    EXPECT_TRUE (KeluAudioProcessor::userPresetFiles().isEmpty());
}

// Names that look like paths stay inside the folder.
TEST_F (UserPresets, PathLikeNamesNeverLeaveTheFolder)
{
    const auto home = juce::File ("~");
    for (const char* name : { "../x", "../../escape", "/etc/passwd", "a/b\\c", "..", "." })
    {
        const bool saved = processor.saveUserPreset (name);
        const auto trash = home.getChildFile (".local/share/Trash");
        // Searches the whole home folder, since a name with ".." could land in any directory above
        // the presets. The trash is allowed because the deletion below moves files there on
        // earlier turns of the loop.
        for (const auto& f : home.findChildFiles (juce::File::findFiles, true, "*.kelupreset"))
            EXPECT_TRUE (f.isAChildOf (KeluAudioProcessor::userPresetFolder()) || f.isAChildOf (trash))
                << name << ": " << f.getFullPathName();
        if (saved)
        {
            // Whether a name is accepted is left open. An accepted one is removed at once, so that
            // getFirst() on the next turn finds that turn's own file.
            EXPECT_TRUE (processor.deleteUserPreset (KeluAudioProcessor::userPresetFiles().getFirst())) << name;
        }
    }
    // The search above starts at the home folder and cannot see a file written one level higher.
    EXPECT_FALSE (home.getParentDirectory().getChildFile ("x.kelupreset").exists());
}

TEST_F (UserPresets, SavingTwiceKeepsOneFileWithTheSecondSound)
{
    setReal ("tone", 10.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Same"));
    setReal ("tone", -20.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Same"));
    EXPECT_EQ (KeluAudioProcessor::userPresetFiles().size(), 1);
    EXPECT_DOUBLE_EQ (juce::parseXML (presetFile ("Same"))->getDoubleAttribute ("tone"), -20.0);
}

TEST_F (UserPresets, ListedInNaturalCaseInsensitiveOrder)
{
    // Natural order compares 2 with 10 as numbers, so a2 precedes A10; a plain character sort
    // would give A10, a2, b1.
    for (const char* name : { "b1", "A10", "a2" })
        ASSERT_TRUE (processor.saveUserPreset (name));
    // Neither a file with another extension nor a directory with the right one may be listed.
    KeluAudioProcessor::userPresetFolder().getChildFile ("notes.txt").replaceWithText ("x");
    KeluAudioProcessor::userPresetFolder().getChildFile ("sub.kelupreset").createDirectory();

    juce::StringArray names;
    for (const auto& f : KeluAudioProcessor::userPresetFiles())
        names.add (f.getFileNameWithoutExtension());
    EXPECT_EQ (names.joinIntoString (","), "a2,A10,b1");
}

TEST_F (UserPresets, LoadingAppliesTheSoundWithDefaultsForMissingAndBadValues)
{
    setReal ("palette", 2.0f);
    setReal ("bypass", 1.0f);
    setReal ("gainMatch", 0.0f);
    setReal ("drive", 80.0f);
    KeluAudioProcessor::userPresetFolder().createDirectory();
    const auto file = presetFile ("Hand Made");
    // Tone is valid and is applied as it stands. Warmth is not a number and drive is missing, so
    // both take their default of 35, drive dropping from the 80 set above; mix ends at 100. The
    // bypass and delta attributes are ignored, because those settings are not part of a sound.
    // With no name attribute, the shown name comes from the file.
    file.replaceWithText ("<KELU_SOUND tone=\"-45\" warmth=\"nan\" mix=\"1e9\" bypass=\"0\" delta=\"1\"/>");

    ASSERT_TRUE (processor.loadUserPreset (file));
    EXPECT_FLOAT_EQ (real ("tone"), -45.0f);
    EXPECT_FLOAT_EQ (real ("warmth"), 35.0f);
    EXPECT_FLOAT_EQ (real ("drive"), 35.0f);
    EXPECT_FLOAT_EQ (real ("mix"), 100.0f);
    EXPECT_EQ (real ("palette"), 2.0f);
    EXPECT_EQ (real ("bypass"), 1.0f);
    EXPECT_EQ (real ("gainMatch"), 0.0f);
    EXPECT_EQ (real ("delta"), 0.0f);
    EXPECT_EQ (processor.currentPresetName(), "Hand Made");
    EXPECT_FALSE (processor.isPresetModified());
    EXPECT_EQ (processor.getUndoDescription(), "User preset");

    setReal ("bypass", 0.0f); // not part of a user preset's comparison
    EXPECT_FALSE (processor.isPresetModified());
    setReal ("tone", -44.0f);
    EXPECT_TRUE (processor.isPresetModified());
}

TEST_F (UserPresets, OtherFilesAreRefusedAndChangeNothing)
{
    KeluAudioProcessor::userPresetFolder().createDirectory();
    const auto state = presetFile ("Not A Sound");
    state.replaceWithText ("<KELU_STATE schema=\"4\"/>");
    const auto broken = presetFile ("Broken");
    broken.replaceWithText ("<KELU_SOUND tone=\"1");
    const auto entity = presetFile ("Entity");
    entity.replaceWithText (R"(<!DOCTYPE KELU_SOUND [<!ENTITY a "&xa;">]><KELU_SOUND tone="1" name="&a;"/>)");
    // Neither waited on nor read without end.
    const auto fifo = presetFile ("Fifo");
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here,
    // so a loader that simply opened it would hang the test.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0);
    const auto endless = presetFile ("Endless");
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (endless, true));

    // Tone is moved away from the 1 written in the broken and entity files, so that even a partly
    // applied load would show up in the comparison of values.
    setReal ("tone", 12.0f);
    processor.beginUndoStep();
    const auto before = allValues();
    EXPECT_FALSE (processor.loadUserPreset (state));
    EXPECT_FALSE (processor.loadUserPreset (broken));
    EXPECT_FALSE (processor.loadUserPreset (entity));
    EXPECT_FALSE (processor.loadUserPreset (fifo));
    EXPECT_FALSE (processor.loadUserPreset (endless));
    EXPECT_FALSE (processor.loadUserPreset (presetFile ("Missing")));
    EXPECT_EQ (allValues(), before);
    EXPECT_NE (processor.getUndoDescription(), "User preset");
    EXPECT_FALSE (processor.isUserPresetActive());
}

TEST_F (UserPresets, DeletingTheActivePresetFallsBackToTheFactoryName)
{
    // The factory preset chosen before saving is remembered beneath the user preset, and its name
    // returns once the user preset is gone.
    processor.applyPreset (7);
    ASSERT_TRUE (processor.saveUserPreset ("Mine"));
    ASSERT_TRUE (processor.deleteUserPreset (presetFile ("Mine")));
    EXPECT_FALSE (presetFile ("Mine").exists());
    EXPECT_EQ (processor.currentPresetName(), "Golden Presence");
}

TEST_F (UserPresets, DeletingOutsideTheFolderOrAnotherExtensionIsRefused)
{
    ASSERT_TRUE (processor.saveUserPreset ("Keep"));
    // Has the right extension but lies outside the folder, while readme.txt below is inside it
    // with the wrong extension; deletion requires both conditions to hold.
    const auto outside = juce::File ("~/elsewhere.kelupreset");
    outside.replaceWithText ("<KELU_SOUND/>");
    const auto sneaky = KeluAudioProcessor::userPresetFolder().getChildFile ("../../elsewhere.kelupreset");
    const auto text = KeluAudioProcessor::userPresetFolder().getChildFile ("readme.txt");
    text.replaceWithText ("x");

    EXPECT_FALSE (processor.deleteUserPreset (outside));
    EXPECT_FALSE (processor.deleteUserPreset (juce::File (KeluAudioProcessor::userPresetFolder().getFullPathName()
                                                          + "/../../../elsewhere.kelupreset")));
    EXPECT_FALSE (processor.deleteUserPreset (sneaky));
    EXPECT_FALSE (processor.deleteUserPreset (text));
    EXPECT_TRUE (outside.existsAsFile());
    EXPECT_TRUE (text.existsAsFile());
    EXPECT_TRUE (processor.isUserPresetActive());
    // TearDown does not reach the home folder itself, and a leftover here would fail
    // PathLikeNamesNeverLeaveTheFolder, which searches all of it.
    outside.deleteFile();
}

// Deleting moves the file into the desktop's trash the freedesktop.org way, making the trash
// folders when the account has none yet and recording where each file came from; a delete that
// cannot happen keeps the file and the reference to it.
TEST_F (UserPresets, DeletingMovesToTheTrashWithItsOrigin)
{
    // Only a free path is returned and nothing is created there, so the first deletion has to make
    // the data folder and the trash inside it.
    const auto data = juce::File::createTempFile ("kelu-data");
    setenv ("XDG_DATA_HOME", data.getFullPathName().toRawUTF8(), 1);
    const auto trash = data.getChildFile ("Trash");

    // The second round deletes a preset of the same name while the first is still in the trash. It
    // must get a number before the extension instead of replacing the earlier file, and its info
    // file must carry the same numbered name.
    for (const char* expected : { "Mine.kelupreset", "Mine.2.kelupreset" })
    {
        ASSERT_TRUE (processor.saveUserPreset ("Mine"));
        const auto original = presetFile ("Mine").getFullPathName();
        ASSERT_TRUE (processor.deleteUserPreset (presetFile ("Mine")));
        EXPECT_FALSE (presetFile ("Mine").exists());
        EXPECT_TRUE (trash.getChildFile ("files").getChildFile (expected).existsAsFile()) << expected;

        const auto info = juce::StringArray::fromLines (
            trash.getChildFile ("info").getChildFile (juce::String (expected) + ".trashinfo").loadFileAsString());
        EXPECT_EQ (info[0], "[Trash Info]");
        // The path is percent-encoded: the space in "Tarnwick Audio" is written as %20.
        EXPECT_EQ (info[1], "Path=" + original.replace (" ", "%20"));
        EXPECT_TRUE (info[2].startsWith ("DeletionDate=20")) << info[2];
        EXPECT_FALSE (processor.isUserPresetActive());
    }
    EXPECT_FALSE (processor.deleteUserPreset (presetFile ("Never saved")));

    // A trash that cannot be made: the data folder is a plain file.
    data.deleteRecursively();
    // No directory can be created beneath a plain file, whatever rights the user has, so this
    // failure also works when the tests run as root.
    data.replaceWithText ("not a folder");
    ASSERT_TRUE (processor.saveUserPreset ("Kept"));
    EXPECT_FALSE (processor.deleteUserPreset (presetFile ("Kept")));
    EXPECT_TRUE (presetFile ("Kept").existsAsFile());
    EXPECT_TRUE (processor.isUserPresetActive());
    EXPECT_EQ (processor.currentPresetName(), "Kept");

    // The variable applies to the whole process; left set, it would send later deletions to this
    // path instead of the default trash that the path test expects.
    unsetenv ("XDG_DATA_HOME");
    data.deleteFile();
}

} // namespace
