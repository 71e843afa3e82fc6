// Where the tools find the KELU VST3 without --plugin: the order of the places, on a fake tree
// with its own home, and kelu-render run from outside its build saying which one it used.
#include <gtest/gtest.h>

#include "hosting/PluginSearch.h"

namespace
{

class PluginSearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tree = juce::File::createTempFile ("kelu-search-test");
        tree.createDirectory();
    }
    void TearDown() override { tree.deleteRecursively(); }

    juce::File tree;
};

TEST_F (PluginSearch, TakesTheFirstPlaceThatHoldsABundle)
{
    const auto tool = tree.getChildFile ("build/tools/kelu-render");
    const auto home = tree.getChildFile ("home/user");
    const auto root = tree.getChildFile ("root");
    const auto places = kelu::hosting::vst3Places (tool, home, root);

    // The order, beside the build first and the local system folder last.
    const juce::File expected[] = {
        tree.getChildFile ("build/KELU_artefacts/Release/VST3/KELU.vst3"),
        home.getChildFile (".vst3/KELU.vst3"),
        root.getChildFile ("usr/lib/vst3/KELU.vst3"),
        root.getChildFile ("usr/local/lib/vst3/KELU.vst3"),
    };
    ASSERT_EQ (places.size(), std::size (expected));
    for (size_t i = 0; i < places.size(); ++i)
        EXPECT_EQ (places[i].bundle, expected[i]) << i;

    EXPECT_FALSE (kelu::hosting::firstExisting (places));
    // A plain file where a bundle belongs is not a bundle.
    expected[1].getParentDirectory().createDirectory();
    expected[1].replaceWithText ("not a bundle");
    EXPECT_FALSE (kelu::hosting::firstExisting (places));
    expected[1].deleteFile();

    // Filled from the last place to the first, each new one takes over.
    for (int i = (int) std::size (expected) - 1; i >= 0; --i)
    {
        ASSERT_TRUE (expected[i].createDirectory());
        const auto found = kelu::hosting::firstExisting (places);
        ASSERT_TRUE (found);
        EXPECT_EQ (found->bundle, expected[i]);
        EXPECT_EQ (found->label, places[(size_t) i].label);
    }
}

// kelu-render copied out of its build and started through PATH (so its argv[0] is no path),
// with a home of its own whose ~/.vst3 holds the build's bundle: it renders through that one
// and says so, in --verbose and in the summary, and a batch's renders find the program too.
TEST_F (PluginSearch, AToolOutsideItsBuildUsesTheUsersFolder)
{
    const auto bin = tree.getChildFile ("bin");
    bin.createDirectory();
    const auto tool = bin.getChildFile ("kelu-render");
    ASSERT_TRUE (juce::File (KELU_RENDER_PATH).copyFileTo (tool));
    tool.setExecutePermission (true);
    const auto home = tree.getChildFile ("home");
    home.getChildFile (".vst3").createDirectory();
    ASSERT_TRUE (juce::File (KELU_VST3_BUNDLE).createSymbolicLink (home.getChildFile (".vst3/KELU.vst3"), false));

    const auto run = [&] (const juce::StringArray& args) {
        juce::StringArray command { "env", "HOME=" + home.getFullPathName(), "PATH=" + bin.getFullPathName() + ":/usr/bin:/bin",
                                    "kelu-render" };
        command.addArray (args);
        juce::ChildProcess process;
        EXPECT_TRUE (process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
        const auto text = process.readAllProcessOutput();
        process.waitForProcessToFinish (120000);
        EXPECT_EQ (process.getExitCode(), 0u) << text;
        return text;
    };

    const auto demo = tree.getChildFile ("demo.wav");
    const auto text = run ({ "--verbose", "--preset", "1", demo.getFullPathName() });
    EXPECT_TRUE (demo.existsAsFile());
    const auto used = home.getChildFile (".vst3/KELU.vst3").getFullPathName();
    EXPECT_TRUE (text.contains (used + "  (the user's folder ~/.vst3)  <- used")) << text;
    EXPECT_TRUE (text.contains ("Plug-in   " + used + " (the user's folder ~/.vst3)")) << text;
    EXPECT_TRUE (text.contains (tree.getChildFile ("KELU_artefacts/Release/VST3/KELU.vst3").getFullPathName() + "  (beside this build)  (none)"))
        << text;

    const auto batch = run ({ "--jobs", "1", demo.getFullPathName(), "--out-dir", tree.getChildFile ("out").getFullPathName() });
    EXPECT_TRUE (tree.getChildFile ("out/demo.wav").existsAsFile()) << batch;
    EXPECT_TRUE (batch.contains ("Plug-in   " + used)) << batch;
}

} // namespace
