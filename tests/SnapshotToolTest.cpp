// kelu-snapshot, run as a user runs it: a PNG of the editor at the size asked for, and one
// line and a non-zero exit for arguments it cannot take.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{

struct Snapshot
{
    int exitCode;
    juce::String output;
    juce::Image image;
};

// Runs the tool with a temporary output path first and the caller's arguments after it.
// createTempFile only picks an unused name, so a run that writes no picture leaves an invalid
// image for the caller to test.
Snapshot snapshot (const juce::StringArray& args)
{
    const auto out = juce::File::createTempFile ("kelu-snapshot.png");
    juce::StringArray command { KELU_SNAPSHOT_PATH, out.getFullPathName() };
    command.addArray (args);
    juce::ChildProcess process;
    EXPECT_TRUE (process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    // Reading comes before waiting: it goes on until the child closes its output, so a full pipe
    // cannot stall the child. The two-minute limit covers only the wait after that.
    const auto text = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    auto image = juce::ImageFileFormat::loadFrom (out);
    out.deleteFile();
    return { (int) process.getExitCode(), text, image };
}

TEST (SnapshotTool, PicturesAreTheEditorAtItsInterfaceSize)
{
    struct Case
    {
        juce::StringArray args;
        int width, height;
    };
    // Width and height are 1040 x 760 times --size: 0.65 gives 676 x 494 and 1.5 gives 1560 x
    // 1140. The other options, --text-size among them, leave the size alone.
    const Case cases[] = {
        { {}, 1040, 760 },
        { { "--size", "0.65", "--page", "advanced", "--group", "3" }, 676, 494 },
        { { "--size", "1.5", "--text-size", "1.4", "--preset", "Soft Focus", "--set", "palette=Smoke" }, 1560, 1140 },
        { { "--demo", "--time", "2.5", "--set", "warmth=80" }, 1040, 760 },
        { { "--size", "0.65", "--tooltip", "Warmth" }, 676, 494 },
    };
    for (const auto& c : cases)
    {
        const auto result = snapshot (c.args);
        SCOPED_TRACE (c.args.joinIntoString (" "));
        EXPECT_EQ (result.exitCode, 0) << result.output;
        ASSERT_TRUE (result.image.isValid());
        EXPECT_EQ (result.image.getWidth(), c.width);
        EXPECT_EQ (result.image.getHeight(), c.height);
    }
}

TEST (SnapshotTool, RefusesWhatItCannotTake)
{
    const juce::StringArray cases[] = {
        { "--size", "3" },
        { "--group", "6" },
        { "--page", "side" },
        { "--text-size", "nan" },
        { "--text-size", "1.8" },
        { "--menu", "side" },
        { "--preset", "No Such Sound" },
        { "--set", "warmth=500" },
        { "--set", "nothing=1" },
        { "--demo", "--audio", "x.wav" },
        { "--audio", "missing.wav" },
        { "--frobnicate" },
        { "--tooltip", "No Such Control" },
        { "--tooltip", "Safety" }, // not on MAIN
    };
    for (const auto& args : cases)
    {
        const auto result = snapshot (args);
        SCOPED_TRACE (args.joinIntoString (" "));
        EXPECT_NE (result.exitCode, 0);
        // Standard output and error arrive merged, so a stray line on either one breaks the count;
        // trim drops the message's final newline first.
        EXPECT_EQ (juce::StringArray::fromLines (result.output.trim()).size(), 1) << result.output;
        EXPECT_FALSE (result.image.isValid());
    }
}

} // namespace
