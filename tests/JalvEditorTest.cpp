// The built LV2's editor in a real GTK host: jalv (with a JACK server of its own on the dummy
// backend) shows it through suil, which keeps the keyboard focus in GTK and forwards the keys.
// A user types into a card's value box with XTEST; what the plug-in takes is read from jalv's
// dump of the plug-in's messages to its editor.
//
// Every JACK server on a machine registers in one table in /dev/shm with room for eight, and a
// server that does not end cleanly keeps its row; a server whose name is new never takes a dead
// row back. So the server and jalv run where they can, in a mount namespace with a /dev/shm of
// their own that goes with them, and otherwise under a name of the test display's, which no
// other run uses at the same time and the next run on that display takes back.
//
// Runs on a test display (under Xvfb, with or without a window manager); skips without jalv.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/PanelPoints.h"

namespace
{

using kelu::test::eventually;
using kelu::test::XInput;

constexpr const char* pluginUri = "https://tarnwickaudio.com/plugins/kelu";

// A background process started through the shell (its command ends in `exec`, so that the
// program itself is the child), ended with its process group.
class Background
{
public:
    explicit Background (const juce::String& command)
    {
        pid = fork();
        if (pid == 0)
        {
            setpgid (0, 0);
            execl ("/bin/sh", "sh", "-c", command.toRawUTF8(), (char*) nullptr);
            _exit (127);
        }
    }
    // Asked to end first, so that a JACK server takes its shared memory with it.
    ~Background()
    {
        if (pid <= 0)
            return;
        kill (pid, SIGTERM);
        kill (-pid, SIGTERM);
        for (int i = 0; i < 300 && waitpid (pid, nullptr, WNOHANG) == 0; ++i)
            XInput::settle (10);
        kill (pid, SIGKILL);
        kill (-pid, SIGKILL);
        waitpid (pid, nullptr, WNOHANG);
    }
    Background (const Background&) = delete;
    Background& operator= (const Background&) = delete;

private:
    pid_t pid = -1;
};

// The last value the plug-in reported for a parameter in jalv's dump (NaN before any).
float lastReported (const juce::File& dump, const juce::String& id)
{
    const auto lines = juce::StringArray::fromLines (dump.loadFileAsString());
    const auto property = juce::String ("<") + pluginUri + ":" + id + ">";
    for (int i = lines.size() - 2; i >= 0; --i)
        if (lines[i].contains (property) && lines[i + 1].contains ("patch:value"))
            return lines[i + 1].fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false).getFloatValue();
    return std::numeric_limits<float>::quiet_NaN();
}

bool onPath (const char* program)
{
    return juce::File ("/usr/bin").getChildFile (program).existsAsFile();
}

TEST (JalvEditor, ValueBoxTakesTypedValuesAndTheHostGetsTheKeyboardBack)
{
    XInput input;
    if (std::getenv ("DISPLAY") == nullptr || ! input.isAvailable())
        GTEST_SKIP() << "needs a display with the XTEST extension: run under xvfb-run";
    if (input.windowManagerRunning() && std::getenv ("KELU_OWN_DISPLAY") == nullptr)
        GTEST_SKIP() << "a window manager runs on this display: the test would drive a real desktop";
    if (! onPath ("jalv.gtk3") || ! onPath ("jackd"))
        GTEST_SKIP() << "needs jalv and jackd (scripts/install-deps.sh installs them)";

    const juce::File bundle (KELU_LV2_BUNDLE);
    ASSERT_TRUE (bundle.getChildFile ("manifest.ttl").existsAsFile());
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kelu-jalv", "");
    ASSERT_TRUE (dir.createDirectory());
    const juce::ScopeGuard removeDir { [&] { dir.deleteRecursively(); } };
    const auto dump = dir.getChildFile ("dump.txt"), serverLog = dir.getChildFile ("jackd.txt"), script = dir.getChildFile ("host.sh");
    // The server is the process that is ended (it leaves the process group it starts in, so only
    // a signal of its own reaches it); jalv starts beside it once it answers.
    ASSERT_TRUE (script.replaceWithText (
        "export JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1 JACK_DEFAULT_SERVER=kelu-test-"
            + juce::String (std::getenv ("DISPLAY")).retainCharacters ("0123456789.")
            + " LV2_PATH=" + bundle.getParentDirectory().getFullPathName().quoted() + "\n"
            + "(jack_wait -w -t 20 > /dev/null 2>&1 && exec stdbuf -oL jalv.gtk3 --dump --no-menu " + pluginUri + " > "
            + dump.getFullPathName().quoted() + " 2>&1) &\nexec jackd --no-realtime -d dummy -r 48000 -p 512 > " + serverLog.getFullPathName().quoted() + " 2>&1\n",
        false, false, "\n"));
    const juce::String ownShm = "unshare --map-root-user --mount sh -c 'mount -t tmpfs kelu-jack /dev/shm && exec sh \"$0\"' ";
    const auto privateShm = std::system ((ownShm + "/dev/null > /dev/null 2>&1").toRawUTF8()) == 0;
    Background hostProcesses ("exec " + (privateShm ? ownShm : juce::String ("sh ")) + script.getFullPathName().quoted());

    // jalv's window, and in it the plug-in's: the innermost window at its centre.
    unsigned long host = 0;
    ASSERT_TRUE (eventually ([&] { return (host = input.findWindowNamed ("KELU")) != 0 && ! input.screenBounds (host).isEmpty(); }, 30000))
        << "jalv shows no KELU window (" << (privateShm ? "private" : "shared") << " /dev/shm)\n"
        << "jackd: " << serverLog.loadFileAsString().getLastCharacters (400) << "\njalv: " << dump.loadFileAsString().substring (0, 400);
    unsigned long plugin = 0;
    ASSERT_TRUE (eventually ([&] {
        plugin = input.windowAt (input.screenBounds (host).getCentre());
        return plugin != host && input.isInside (plugin, host) && input.screenBounds (plugin).getWidth() > 600;
    })) << "the plug-in's window is not shown";
    const auto editor = input.screenBounds (plugin);
    SCOPED_TRACE ("host " + input.screenBounds (host).toString().toStdString() + ", plug-in " + editor.toString().toStdString());
    XInput::settle (500); // its first paint

    const auto drive = kelu::cardsForGroup (kelu::group::drive).front();
    const juce::String id = kelu::parameterTable[drive].id;
    input.click (kelu::test::screenPoint (editor, kelu::panel::advancedTab.bounds));
    input.click (kelu::test::screenPoint (editor, kelu::panel::groupButton (kelu::group::drive)));
    const auto box = kelu::test::screenPoint (editor, kelu::test::valueBox (kelu::group::drive, 0));

    struct Entry
    {
        std::vector<const char*> keys;
        float expected;
    };
    for (const auto& entry : { Entry { { "5", "0", "Return" }, 50.0f }, Entry { { "9", "9", "Escape" }, 50.0f },
                               Entry { { "1", "2", "Return" }, 12.0f } })
    {
        SCOPED_TRACE (juce::StringArray (entry.keys.data(), (int) entry.keys.size()).joinIntoString (" ").toStdString());
        input.tap (box);
        XInput::settle (200);
        for (auto* key : entry.keys)
            input.key (key);
        EXPECT_TRUE (eventually ([&] { return std::abs (lastReported (dump, id) - entry.expected) < 0.01f; }))
            << id << " reported as " << lastReported (dump, id);
        XInput::settle (300); // nothing else arrives (Escape keeps the value)
        EXPECT_NEAR (lastReported (dump, id), entry.expected, 0.01f);
        EXPECT_TRUE (eventually ([&] { return ! input.isInside (input.focusedWindow(), plugin); })) << "the plug-in kept the keyboard";
        EXPECT_TRUE (input.isInside (input.focusedWindow(), host) || input.isInside (host, input.focusedWindow()))
            << "the host's window has not got the keyboard back";
    }
}

} // namespace
