// kelu-render, run as a user runs it: files in, files out, exit codes and messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <map>
#include <string_view>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "support/Signals.h"

namespace
{

// Starts the executable at KELU_RENDER_PATH as a separate process and judges it by its exit code,
// its text and the files it leaves. A test writes its inputs into the fixture's temporary folder,
// launches the tool, then reads the results back and compares samples, bytes or messages. There
// are three ways to launch: directly, through bash, and on a pseudo-terminal, and each gives back
// the same pair of exit code and text. Tests of failing runs also take a snapshot of the folder
// beforehand and require an equal one afterwards, so their inputs must all be in place before that
// first snapshot.
struct RunResult
{
    // The tool's own exit code, or -1 from runOnTerminal when no pseudo-terminal could be had or
    // the child did not exit normally.
    int exitCode;
    // Stdout and stderr together, so a line count made on it covers both.
    juce::String output;
};

// GoogleTest builds a new fixture for each test, so no test sees another's folder and file names
// can be reused freely between them.
class RenderTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks a name that is not in use; the folder has to be made before
        // anything can be written into it.
        folder = juce::File::createTempFile ("kelu-render-test");
        folder.createDirectory();
        // readAudio finds its reader through these formats, so they must be registered before the
        // first file is read back.
        formats.registerBasicFormats();
    }
    void TearDown() override { folder.deleteRecursively(); }

    // Only builds the path and creates nothing, so it serves equally for inputs, for outputs still
    // to come and for files meant to be missing.
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    // Launches the tool without a shell, so paths and values need no quoting. A failed start is
    // recorded by EXPECT_TRUE, which does not stop the test here; the caller's check of the exit
    // code follows.
    RunResult run (const juce::StringArray& args)
    {
        juce::StringArray command { KELU_RENDER_PATH };
        command.addArray (args);
        juce::ChildProcess process;
        EXPECT_TRUE (process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
        // The output is read to its end before waiting. The other way round, a child that filled
        // the pipe would block on its write while this side waited for it to finish. The 120000 ms
        // limit therefore counts only from the end of the output.
        auto text = process.readAllProcessOutput();
        process.waitForProcessToFinish (120000);
        return { (int) process.getExitCode(), text };
    }

    // kelu-render through a shell, which passes empty arguments on (the framework's child
    // process drops them), after the shell `setup`.
    RunResult runShell (const juce::String& setup, const juce::StringArray& args)
    {
        // exec puts the tool in the shell's place, so the exit code is the tool's own and limits
        // set by `setup` apply to it. `setup` must end so that a command can follow, as "ulimit -f
        // 64 &&" does; an empty one is fine.
        auto script = setup + " exec '" KELU_RENDER_PATH "'";
        // Each argument goes in single quotes, and a quote inside it closes the string, adds an
        // escaped quote and opens it again: it's becomes 'it'\''s'. An empty argument becomes ''
        // and still arrives as an argument.
        for (const auto& a : args)
            script << " '" << a.replace ("'", "'\\''") << "'";
        juce::StringArray command { "bash", "-c", script };
        juce::ChildProcess process;
        EXPECT_TRUE (process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
        auto text = process.readAllProcessOutput();
        process.waitForProcessToFinish (120000);
        return { (int) process.getExitCode(), text };
    }

    // kelu-render with stdout and stderr on a pseudo-terminal.
    static RunResult runOnTerminal (const juce::StringArray& args)
    {
        // O_NOCTTY keeps this terminal from becoming the controlling terminal of the test process
        // itself. The grant and unlock must both succeed before the other end can be opened.
        const int master = ::posix_openpt (O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt (master) != 0 || ::unlockpt (master) != 0)
            return { -1, "no pseudo-terminal" };
        // ptsname returns a pointer to a buffer that a later call may overwrite, so the name is
        // copied at once.
        const std::string terminal = ::ptsname (master);
        // Owns the characters that argv points into. It is filled completely before any pointer is
        // taken, because growing the vector moves its strings and would leave earlier pointers
        // dangling.
        std::vector<std::string> storage { KELU_RENDER_PATH };
        for (const auto& a : args)
            storage.push_back (a.toStdString());
        // execv wants writable char pointers, hence data() on the non-const strings.
        std::vector<char*> argv;
        for (auto& a : storage)
            argv.push_back (a.data());
        // execv finds the end of the arguments by this null pointer.
        argv.push_back (nullptr);

        // All strings and arrays are ready before the fork. The progress test calls this from a
        // second thread, and a child forked from a process with several threads may only make
        // async-signal-safe calls until it execs, so it must not allocate.
        const pid_t pid = ::fork();
        // The child starts its own session, puts the terminal on stdout and stderr and becomes the
        // tool. If execv fails, _exit leaves with 127 without running the test program's exit
        // handlers or flushing its copied buffers.
        if (pid == 0)
        {
            ::setsid();
            // Only the child opens this end. If the parent held it open too, the read loop below
            // would not see the end of the output when the child exits.
            const int slave = ::open (terminal.c_str(), O_RDWR);
            ::dup2 (slave, STDOUT_FILENO);
            ::dup2 (slave, STDERR_FILENO);
            ::close (slave);
            ::close (master);
            ::execv (argv[0], argv.data());
            ::_exit (127);
        }
        std::string text;
        char chunk[4096];
        for (;;)
        {
            // Returns whatever has arrived, which may stop in the middle of a line or of a UTF-8
            // character, so the bytes are gathered first and decoded once at the end.
            const auto n = ::read (master, chunk, sizeof (chunk));
            // A signal that interrupts the read is not the end of the output, so the read is tried
            // again.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break; // EIO once the child has closed the terminal
            text.append (chunk, (size_t) n);
        }
        // Collected after the output has ended, for the same reason as in run: a child blocked on
        // a full terminal buffer would never exit.
        int status = 0;
        ::waitpid (pid, &status, 0);
        ::close (master);
        // WEXITSTATUS has a meaning only after a normal exit; a child ended by a signal gives -1,
        // which matches no exit code the tests expect.
        return { WIFEXITED (status) ? WEXITSTATUS (status) : -1, juce::String::fromUTF8 (text.data(), (int) text.size()) };
    }

    // Every entry of the folder, hidden ones too, with a digest of each file's bytes.
    std::map<juce::String, juce::String> contents() const
    {
        // Sorted by relative path, so two snapshots compare equal whatever order the folder is
        // listed in.
        std::map<juce::String, juce::String> entries;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
        {
            // lstat describes a link itself and not its target, so a link that was replaced by a
            // regular file shows up as a change.
            struct stat info = {};
            ::lstat (f.getFullPathName().toRawUTF8(), &info);
            juce::MemoryBlock data;
            // Only regular files are opened. Reading the fifo would wait for a writer, and reading
            // the link to /dev/zero would never reach an end.
            if (S_ISREG (info.st_mode))
                f.loadFileAsData (data);
            // Mode, size and hash in one string. The mode holds the file type as well as the
            // permissions, so a change of kind is seen even where there are no bytes to compare.
            // std::hash is only sure to repeat within one run of the program, which is enough here
            // because snapshots are never stored.
            entries[f.getRelativePathFrom (folder)] = juce::String ((int) info.st_mode) + " " + juce::String ((juce::int64) data.getSize())
                                                      + " " + juce::String::toHexString ((juce::int64) std::hash<std::string_view> {}(std::string_view (static_cast<const char*> (data.getData()), data.getSize())));
        }
        return entries;
    }

    // The extension chooses the format: .flac, .aiff, and WAV for everything else. With 32 bits
    // the WAV holds floating-point samples, which the float.wav case relies on.
    juce::File writeAudio (const juce::String& name, const juce::AudioBuffer<float>& audio, int bits, double rate = 48000.0)
    {
        auto f = file (name);
        std::unique_ptr<juce::AudioFormat> format;
        if (name.endsWith (".flac"))
            format = std::make_unique<juce::FlacAudioFormat>();
        else if (name.endsWith (".aiff"))
            format = std::make_unique<juce::AiffAudioFormat>();
        else
            format = std::make_unique<juce::WavAudioFormat>();
        // The writer takes over the released stream. Its destruction at the return completes and
        // closes the file, so the caller can read it or hand it to the tool straight away.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format->createWriterFor (f.createOutputStream().release(), rate, (unsigned) audio.getNumChannels(), bits, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        return f;
    }

    // Gives an empty buffer when no registered format can read the file, and then leaves `rate`
    // and `bits` as they were. Callers that check the channel and sample counts notice this.
    juce::AudioBuffer<float> readAudio (const juce::File& f, double* rate = nullptr, int* bits = nullptr)
    {
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (f));
        if (reader == nullptr)
            return {};
        juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        if (rate)
            *rate = reader->sampleRate;
        // Floating-point files are reported as 32 bits, so the result can be compared directly
        // with the number given to writeAudio.
        if (bits)
            *bits = reader->usesFloatingPointData ? 32 : (int) reader->bitsPerSample;
        return audio;
    }

    // Noise that survives a 24-bit round trip unchanged.
    static juce::AudioBuffer<float> quantisedNoise (int channels, int n)
    {
        juce::AudioBuffer<float> b (channels, n);
        for (int ch = 0; ch < channels; ++ch)
        {
            // The last argument differs from channel to channel: 7 for the first, 8 for the
            // second.
            const auto x = kelutest::noise (n, 0.5f, (uint32_t) (7 + ch));
            // Rounds to steps of 1/8388608, that is 2^-23, the step of a 24-bit sample. A value
            // lying at 1000.4 steps becomes exactly 1000 steps. A float has 24 significant bits,
            // so such values below full scale are held without error and can be compared bit for
            // bit after a round trip.
            for (int i = 0; i < n; ++i)
                b.setSample (ch, i, std::round (x[(size_t) i] * 8388608.0f) / 8388608.0f);
        }
        return b;
    }

    // Holds every file a test makes; TearDown deletes it with all its contents, after failed tests
    // too.
    juce::File folder;
    // Used for reading only; writeAudio picks its format by itself.
    juce::AudioFormatManager formats;
};

// Bypass hands back the input exactly, aligned, at its rate, channels and bit depth, then 1 s
// of silence: the render is latency compensated and carries the tail.
TEST_F (RenderTool, BypassRendersTheInputBackExactly)
{
    struct Case
    {
        // The extensions matter: writeAudio picks the input's format by them, and the output's
        // name decides what the tool writes.
        const char* in;
        const char* out;
        // Both are used to make the input and then expected again of the output, since no --bits
        // option is given.
        int channels, bits;
        double rate;
    };
    // Covers integer and float samples, one and two channels, three file formats and five
    // different rate and depth pairings, so that a fixed rate or depth in the tool would fail
    // somewhere.
    const Case cases[] = {
        { "in24.wav", "out24.wav", 2, 24, 48000.0 },
        { "float.wav", "float-out.wav", 2, 32, 44100.0 },
        { "mono.wav", "mono-out.wav", 1, 24, 96000.0 },
        { "in.flac", "out.flac", 2, 24, 48000.0 },
        { "in.aiff", "out.aiff", 1, 16, 32000.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.in);
        // One and a half seconds at the file's own rate: 72000 samples at 48000 Hz, or 66150 at
        // 44100 Hz.
        const int n = (int) (c.rate * 1.5);
        auto audio = quantisedNoise (c.channels, n);
        // The noise lies on the 24-bit grid, which is too fine for a 16-bit file. Rounding it
        // again to steps of 1/32768 makes the buffer equal to what the file can hold, so the exact
        // comparison stays valid.
        if (c.bits == 16)
            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < n; ++i)
                    audio.setSample (ch, i, std::round (audio.getSample (ch, i) * 32768.0f) / 32768.0f);
        writeAudio (c.in, audio, c.bits, c.rate);

        const auto result = run ({ "--set", "bypass=on", "--quiet", file (c.in).getFullPathName(), file (c.out).getFullPathName() });
        ASSERT_EQ (result.exitCode, 0) << result.output;

        double rate = 0;
        int bits = 0;
        const auto out = readAudio (file (c.out), &rate, &bits);
        EXPECT_EQ (rate, c.rate);
        EXPECT_EQ (bits, c.bits);
        ASSERT_EQ (out.getNumChannels(), c.channels);
        // The tail is one second at the file's rate: 72000 samples in at 48000 Hz give 120000 out.
        // The length is asserted, because the comparisons below read that far.
        ASSERT_EQ (out.getNumSamples(), n + (int) c.rate);
        for (int ch = 0; ch < c.channels; ++ch)
        {
            // Compares the bits with no tolerance. A delay of a single sample that was not
            // compensated would already fail here.
            EXPECT_EQ (0, std::memcmp (out.getReadPointer (ch), audio.getReadPointer (ch), sizeof (float) * (size_t) n));
            // The peak over the tail has to be exactly zero, not merely small.
            EXPECT_EQ (out.getMagnitude (ch, n, (int) c.rate), 0.0f);
        }
    }
}

// With processing on, the output still lines up with the input: the cross-correlation peaks at lag 0.
TEST_F (RenderTool, ProcessedOutputIsAlignedWithTheInput)
{
    // Noise resembles itself only when it is not shifted, so its correlation has one sharp peak.
    // An output five samples late would peak at lag 5.
    const auto audio = quantisedNoise (2, 48000);
    writeAudio ("in.wav", audio, 24);
    ASSERT_EQ (run ({ "--preset", "Mixing", "--quiet", file ("in.wav").getFullPathName(), file ("out.wav").getFullPathName() }).exitCode, 0);
    const auto out = readAudio (file ("out.wav"));

    // Lies outside the lags that are tried, so the test fails if no sum ever beats the starting
    // value.
    int bestLag = 999;
    double best = -1.0;
    // With i from 1000 to 39999 and lags up to 64 either way, the output is read from 936 to
    // 40063, inside the buffer at both ends. Every lag sums the same number of products, so the
    // sums can be compared directly.
    for (int lag = -64; lag <= 64; ++lag)
    {
        double sum = 0.0;
        for (int i = 1000; i < 40000; ++i)
            sum += (double) audio.getSample (0, i) * out.getSample (0, i + lag);
        // The sum keeps its sign, so an output with inverted polarity would not count as a match
        // at lag 0.
        if (sum > best)
        {
            best = sum;
            bestLag = lag;
        }
    }
    EXPECT_EQ (bestLag, 0);
}

// The second run names no preset and sets no parameter, so the sound of the first can only come
// from the state file. The tempo is passed both times, so the test does not depend on the state
// holding it.
TEST_F (RenderTool, SavedStateReproducesTheRender)
{
    const auto audio = quantisedNoise (2, 48000);
    writeAudio ("in.wav", audio, 24);
    const auto in = file ("in.wav").getFullPathName();
    auto first = run ({ "--preset", "House Pump", "--set", "drive=80", "--set", "lfoShape=Square", "--bpm", "100",
                        "--save-state", file ("s.state").getFullPathName(), "--quiet", in, file ("a.wav").getFullPathName() });
    ASSERT_EQ (first.exitCode, 0) << first.output;
    auto second = run ({ "--state", file ("s.state").getFullPathName(), "--bpm", "100", "--quiet", in,
                         file ("b.wav").getFullPathName() });
    ASSERT_EQ (second.exitCode, 0) << second.output;
    EXPECT_TRUE (kelutest::identical (readAudio (file ("a.wav")), readAudio (file ("b.wav"))));

    // The control: a render with default settings must differ. Otherwise the comparison above
    // would also pass if both the options and the state were ignored.
    auto plain = run ({ "--quiet", in, file ("c.wav").getFullPathName() });
    EXPECT_FALSE (kelutest::identical (readAudio (file ("a.wav")), readAudio (file ("c.wav"))));
}

// With a single path and no input, the tool renders its own demo and the path is the output. The
// preset is picked by number here, and the summary has to show its name. The length must be 9 s at
// 48000 Hz, 432000 samples.
TEST_F (RenderTool, DemoAndSummary)
{
    const auto result = run ({ "--preset", "7", file ("demo.wav").getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("Golden Presence"));
    EXPECT_TRUE (result.output.contains ("LUFS"));
    EXPECT_TRUE (result.output.contains ("x real time"));
    EXPECT_EQ (readAudio (file ("demo.wav")).getNumSamples(), 9 * 48000);
}

// One line is expected for each of the 62 presets. Numbers start at 0, so 61 is the last valid one
// and the error test can use 62 as an unknown preset. Adding a preset means changing both places.
TEST_F (RenderTool, Listings)
{
    const auto presets = run ({ "--list-presets" });
    EXPECT_EQ (presets.exitCode, 0);
    EXPECT_EQ (juce::StringArray::fromLines (presets.output.trim()).size(), 62);
    EXPECT_TRUE (presets.output.contains ("Vocal Deharsh"));

    const auto params = run ({ "--list-parameters" });
    EXPECT_EQ (params.exitCode, 0);
    EXPECT_TRUE (params.output.contains ("resFocus"));
    EXPECT_TRUE (params.output.contains ("600 to 10000 Hz"));
}

// Every error: one line, a non-zero exit, and nothing written: the folder holds exactly what it
// held, byte for byte, and nothing at an output path that is not a regular file is replaced.
TEST_F (RenderTool, ErrorsAreClearAndLeaveNoOutput)
{
    writeAudio ("in.wav", quantisedNoise (2, 4800), 24);
    writeAudio ("three.wav", quantisedNoise (3, 4800), 24);
    file ("text.wav").replaceWithText ("this is not audio");
    const auto in = file ("in.wav").getFullPathName();
    const auto out = file ("out.wav").getFullPathName();

    // States: a good one, its first half, and random bytes.
    ASSERT_EQ (run ({ "--quiet", "--save-state", file ("good.state").getFullPathName(), in, out }).exitCode, 0);
    // That render was needed only for its state file. With its audio gone, out.wav does not exist
    // when the cases start, so any file left there by a failing run shows in the snapshot.
    file ("out.wav").deleteFile();
    juce::MemoryBlock good;
    file ("good.state").loadFileAsData (good);
    file ("half.state").replaceWithData (good.getData(), good.getSize() / 2);
    juce::MemoryBlock noise (5000);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    juce::Random random (26);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random.nextInt (256);
    file ("random.state").replaceWithData (noise.getData(), noise.getSize());

    // Audio cut short, and a header that claims about 4 GB of data in a 4 KB file.
    juce::MemoryBlock wav;
    file ("in.wav").loadFileAsData (wav);
    // Must be written before the header is changed below. The header still announces all 28800
    // bytes of samples (4800 frames of two 3-byte samples), but 1000 of them are missing.
    file ("cut.wav").replaceWithData (wav.getData(), wav.getSize() - 1000);
    // Points into the copy in memory; in.wav on disk stays intact and serves as the good input of
    // other cases.
    auto* bytes = static_cast<unsigned char*> (wav.getData());
    const auto dataChunk = (size_t) (std::search (bytes, bytes + 200, "data", "data" + 4) - bytes);
    // The chunk's size follows its four-letter name, lowest byte first. These bytes read as
    // 0xfffffff0, or 4294967280.
    const unsigned char claimed[] = { 0xf0, 0xff, 0xff, 0xff };
    std::copy (claimed, claimed + 4, bytes + dataChunk + 4);
    file ("lying.wav").replaceWithData (wav.getData(), 4096);
    writeAudio ("whole.flac", quantisedNoise (2, 48000), 24);
    juce::MemoryBlock flac;
    file ("whole.flac").loadFileAsData (flac);
    file ("cut.flac").replaceWithData (flac.getData(), flac.getSize() / 2);

    // Opening a fifo to read waits for a writer, and none ever comes here. A tool that opened it
    // before checking the file type would hang instead of reporting the error.
    const auto fifo = file ("fifo").getFullPathName();
    ASSERT_EQ (::mkfifo (fifo.toRawUTF8(), 0644), 0);
    // A source without an end, reached through a link, so the check has to look at what the link
    // points to.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (file ("zero"), true));
    const auto emptyFolder = file ("folder");
    ASSERT_TRUE (emptyFolder.createDirectory());

    struct Case
    {
        juce::StringArray args;
        // In this table 2 goes with a command line that is wrong in itself, such as an unknown
        // option or a value out of range, and 1 with a file, folder or plug-in that cannot be
        // used.
        int exitCode;
        // Only a part of the printed line, enough to show which check refused the run.
        juce::String message;
    };
    // Puts one --set value into an otherwise valid command line, so that value is the only
    // possible reason for the failure.
    const auto set = [&] (const char* value) { return juce::StringArray { "--set", value, in, out }; };
    const Case cases[] = {
        { { file ("missing.wav").getFullPathName(), out }, 1, "no input file" },
        { { file ("text.wav").getFullPathName(), out }, 1, "cannot read" },
        { { file ("three.wav").getFullPathName(), out }, 1, "three.wav: unsupported channel count 3" },
        { { file ("cut.wav").getFullPathName(), out }, 1, "cut.wav is cut short" },
        { { file ("lying.wav").getFullPathName(), out }, 1, "lying.wav is cut short" },
        { { file ("cut.flac").getFullPathName(), out }, 1, "cut.flac is cut short or damaged" },
        { { fifo, out }, 1, "fifo is not a regular file" },
        { { "--preset", "No Such Sound", in, out }, 2, "unknown preset" },
        { { "--preset", "62", in, out }, 2, "unknown preset" },
        { { "--preset", "", in, out }, 2, "--preset needs a name" },
        { set ("wobble=3"), 2, "unknown parameter id 'wobble'" },
        { set ("mix=150"), 2, "mix is out of range: 0 to 100" },
        { set ("lfoShape=Zigzag"), 2, "lfoShape is out of range" },
        { set ("drive"), 2, "--set needs ID=VALUE" },
        { set ("warmth=e5"), 2, "value 'e5' for warmth is not a number" },
        { set ("warmth=--5"), 2, "value '--5' for warmth is not a number" },
        { set ("warmth=+-3"), 2, "for warmth is not a number" },
        { set ("warmth=1-2"), 2, "for warmth is not a number" },
        { set ("warmth=50..5"), 2, "for warmth is not a number" },
        { set ("warmth=5e"), 2, "for warmth is not a number" },
        { set ("warmth=nan"), 2, "for warmth is not a number" },
        { set ("warmth=0x10"), 2, "for warmth is not a number" },
        { { "--bpm", "120.5.1", in, out }, 2, "--bpm needs a tempo from 20 to 999, not '120.5.1'" },
        { { "--block", "0", in, out }, 2, "--block needs" },
        { { "--block", "12x", in, out }, 2, "--block needs" },
        { { "--user-preset", file ("none.kelupreset").getFullPathName(), in, out }, 1, "no user preset file" },
        { { "--user-preset", file ("text.wav").getFullPathName(), in, out }, 1, "is not a KELU preset" },
        { { "--user-preset", fifo, in, out }, 1, "user preset " + fifo + ": it is not a regular file" },
        { { "--user-preset", file ("zero").getFullPathName(), in, out }, 1, "zero: it is not a regular file" },
        { { "--state", file ("none.state").getFullPathName(), in, out }, 1, "cannot read the state file" },
        { { "--state", file ("half.state").getFullPathName(), in, out }, 1, "half.state is not a KELU state" },
        { { "--state", file ("random.state").getFullPathName(), in, out }, 1, "random.state is not a KELU state" },
        { { "--state", fifo, in, out }, 1, "state file " + fifo + ": it is not a regular file" },
        { { "--state", file ("zero").getFullPathName(), in, out }, 1, "zero: it is not a regular file" },
        { { in, in }, 1, "in.wav is also an input" },
        { { in, emptyFolder.getFullPathName() }, 1, "folder is a folder" },
        { { in, "/dev/null" }, 1, "/dev/null is not a regular file" },
        { { "--state", file ("good.state").getFullPathName(), in, file ("good.state").getFullPathName() }, 1, "is also an input" },
        { { "--save-state", emptyFolder.getFullPathName(), in, out }, 1, "folder is a folder" },
        { { "--save-state", in, in, out }, 1, "in.wav is also an input" },
        { { "--frobnicate", in, out }, 2, "unknown option --frobnicate" },
        { { in, file ("out.mp3").getFullPathName() }, 2, "unknown output format" },
        { { "--bits", "32", in, file ("out.flac").getFullPathName() }, 2, "cannot hold 32-bit" },
        { { "--plugin", file ("nowhere.vst3").getFullPathName(), in, out }, 1, "cannot load the plug-in" },
    };

    // Taken once, after every input exists, and never renewed. Whatever one case leaves behind
    // also fails the cases after it, so the first failure is the one to look at.
    const auto before = contents();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        // Goes through the shell because of the empty preset name, which run would lose.
        const auto result = runShell ({}, c.args);
        EXPECT_EQ (result.exitCode, c.exitCode);
        EXPECT_TRUE (result.output.contains (c.message)) << result.output;
        EXPECT_EQ (juce::StringArray::fromLines (result.output.trim()).size(), 1) << result.output;
        EXPECT_EQ (contents(), before);
    }
    EXPECT_TRUE (emptyFolder.isDirectory());
    // /dev/null lies outside the folder, where the snapshots cannot see it. It must still be a
    // character device and not a regular file put in its place.
    struct stat info = {};
    ASSERT_EQ (::stat ("/dev/null", &info), 0);
    EXPECT_TRUE (S_ISCHR (info.st_mode));
}

// A full disk, simulated with a file-size limit: the write that fails ends the render with the
// system's reason, whether it is a sample block, the last one, or the saved state, and nothing
// stays behind (neither the output nor the state written before it).
TEST_F (RenderTool, AFullDiskLeavesNothing)
{
    writeAudio ("in.wav", quantisedNoise (2, 4800), 24);
    const auto in = file ("in.wav").getFullPathName();
    const auto out = file ("out.wav").getFullPathName();
    const auto state = file ("s.state").getFullPathName();
    // An unlimited render first, to learn the full size of the output that the second case is
    // measured against.
    ASSERT_EQ (run ({ "--quiet", in, out }).exitCode, 0);
    const auto fullSize = file ("out.wav").getSize();
    file ("out.wav").deleteFile();

    struct Case
    {
        // Largest size any one file may reach, in KiB.
        juce::int64 limitKiB;
        juce::StringArray args;
        const char* message;
    };
    // The output has 4800 + 48000 frames of 6 bytes, 316800 bytes of samples. A limit of 64 KiB
    // leaves room for the state and stops the audio partway, while 1 KiB already stops the state.
    // The middle limit is the full size rounded down to whole KiB, so less than 1 KiB is missing
    // at the end.
    const Case cases[] = {
        { 64, { "--save-state", state, in, out }, "cannot write " },
        { fullSize / 1024, { in, out }, "cannot write " }, // only the last block or two fail
        { 1, { "--save-state", state, in, out }, "cannot write the state file " },
    };
    const auto before = contents();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.limitKiB);
        // bash counts the limit in KiB.
        const auto result = runShell ("ulimit -f " + juce::String (c.limitKiB) + " &&", c.args);
        EXPECT_EQ (result.exitCode, 1);
        EXPECT_TRUE (result.output.contains (c.message)) << result.output;
        // The system's text for EFBIG. A write beyond the limit also raises SIGXFSZ, which by
        // default ends the process, so this message shows as well that the tool outlives the
        // signal and reports the error itself.
        EXPECT_TRUE (result.output.contains ("File too large")) << result.output;
        EXPECT_EQ (juce::StringArray::fromLines (result.output.trim()).size(), 1) << result.output;
        EXPECT_EQ (contents(), before);
    }
}

// A zero-length input renders the tail and prints no speed.
TEST_F (RenderTool, EmptyInputHasNoSpeed)
{
    writeAudio ("empty.wav", juce::AudioBuffer<float> (2, 0), 24);
    const auto result = run ({ file ("empty.wav").getFullPathName(), file ("out.wav").getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("for 0.0 s of audio\n")) << result.output;
    EXPECT_FALSE (result.output.contains ("x real time")) << result.output;
    // No input samples plus the one second of tail at 48000 Hz.
    EXPECT_EQ (readAudio (file ("out.wav")).getNumSamples(), 48000);
}

// Several files into a folder, two at a time: each exactly as a single render makes it. A bad
// file fails alone, with one line naming it, and the exit code says so; nothing in the folder is
// replaced unless asked.
TEST_F (RenderTool, BatchRendersEachFileAsAloneWouldAndReportsEachFailure)
{
    // The files differ in format, length and channel count, so a result stored under the wrong
    // name could not match its single render.
    writeAudio ("a.wav", quantisedNoise (2, 24000), 24);
    writeAudio ("b.flac", quantisedNoise (1, 30000), 24);
    writeAudio ("c.aiff", quantisedNoise (2, 20000), 16);
    file ("text.wav").replaceWithText ("this is not audio");
    const juce::StringArray settings { "--preset", "Mixing", "--set", "drive=30", "--quiet" };
    const juce::StringArray names { "a.wav", "b.flac", "c.aiff" };

    for (const auto& name : names)
    {
        // A copy, so the paths of one file do not carry over to the next.
        auto args = settings;
        args.addArray ({ file (name).getFullPathName(), file ("single-" + name).getFullPathName() });
        ASSERT_EQ (run (args).exitCode, 0) << name;
    }

    // Not created here: the batch run has to make the folder itself.
    const auto outFolder = file ("out");
    auto args = settings;
    // The summary lines are wanted this time, because they are counted below: three for the files,
    // one for all and one for the plug-in make five.
    args.removeString ("--quiet");
    args.addArray ({ "--jobs", "2", "--out-dir", outFolder.getFullPathName() });
    for (const auto& name : names)
        args.add (file (name).getFullPathName());
    const auto batch = run (args);
    ASSERT_EQ (batch.exitCode, 0) << batch.output;
    // A line per file, one for all and one naming the plug-in.
    EXPECT_EQ (batch.output.retainCharacters ("\n").length(), 5) << batch.output;
    for (const auto& name : names)
    {
        SCOPED_TRACE (name);
        // Whole files are compared, headers included, so rendering two at a time may not change a
        // single byte.
        juce::MemoryBlock single, batched;
        ASSERT_TRUE (file ("single-" + name).loadFileAsData (single));
        ASSERT_TRUE (outFolder.getChildFile (name).loadFileAsData (batched));
        EXPECT_TRUE (single == batched);
    }

    // Again: every file is there already.
    const auto before = contents();
    const auto again = run (args);
    EXPECT_EQ (again.exitCode, 1);
    EXPECT_TRUE (again.output.contains ("a.wav exists (give --overwrite to replace it)")) << again.output;
    EXPECT_TRUE (again.output.contains ("3 of 3 files failed")) << again.output;
    EXPECT_EQ (contents(), before);
    // Added after the input paths, so this also shows that an option is accepted behind them.
    args.add ("--overwrite");
    EXPECT_EQ (run (args).exitCode, 0);

    // One bad file among good ones.
    const auto mixed = file ("mixed");
    const auto result = run ({ "--quiet", "--jobs", "2", "--out-dir", mixed.getFullPathName(), file ("a.wav").getFullPathName(),
                               file ("text.wav").getFullPathName(), file ("c.aiff").getFullPathName() });
    EXPECT_EQ (result.exitCode, 1);
    // Even with --quiet the failures are reported: one line for the bad file, then the total as
    // the last line.
    const auto lines = juce::StringArray::fromLines (result.output.trim());
    ASSERT_EQ (lines.size(), 2) << result.output;
    EXPECT_TRUE (lines[0].contains ("cannot read " + file ("text.wav").getFullPathName() + " as WAV")) << result.output;
    EXPECT_EQ (lines[1], "kelu-render: 1 of 3 files failed");
    EXPECT_TRUE (mixed.getChildFile ("a.wav").existsAsFile());
    EXPECT_TRUE (mixed.getChildFile ("c.aiff").existsAsFile());
    EXPECT_EQ (mixed.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2); // nothing for the bad file
}

// The progress line appears on a terminal for a render of more than a couple of seconds, and
// never in a pipe or with --quiet; the summary after it is whole. Blocks of one sample make a
// short file several seconds of work; the three renders run side by side.
TEST_F (RenderTool, ProgressOnlyOnATerminal)
{
    // 24 s at 48000 Hz are 1152000 samples, and with blocks of one sample that means as many
    // blocks before the tail begins.
    writeAudio ("long.wav", quantisedNoise (1, 48000 * 24), 16);
    const auto in = file ("long.wav").getFullPathName();

    // Runs on its own thread, since runOnTerminal returns only when its child has ended. The
    // lambda refers to `in`, which is declared earlier and so outlives the future; its destructor
    // waits for the thread if the test returns early.
    auto quiet = std::async (std::launch::async, [&] {
        return runOnTerminal ({ "--quiet", "--block", "1", in, file ("quiet.wav").getFullPathName() });
    });
    // Started but not read yet. The few lines it prints fit in the pipe, so it can run on while
    // the terminal render is watched.
    juce::ChildProcess piped;
    ASSERT_TRUE (piped.start (juce::StringArray { KELU_RENDER_PATH, "--block", "1", in, file ("piped.wav").getFullPathName() },
                              juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const auto terminal = runOnTerminal ({ "--block", "1", in, file ("terminal.wav").getFullPathName() });

    EXPECT_EQ (terminal.exitCode, 0) << terminal.output;
    EXPECT_TRUE (terminal.output.contains ("% ")) << terminal.output;
    EXPECT_TRUE (terminal.output.contains (" elapsed ")) << terminal.output;
    EXPECT_TRUE (terminal.output.contains (" remaining ")) << terminal.output;
    // \033[K erases to the end of the line, so a shorter progress line leaves nothing of a longer
    // one drawn before it.
    EXPECT_TRUE (terminal.output.contains ("x real time\033[K")) << terminal.output;
    EXPECT_TRUE (terminal.output.contains ("\r\033[KRendered  ")) << "the line is cleared before the summary";

    const auto pipedOutput = piped.readAllProcessOutput();
    piped.waitForProcessToFinish (120000);
    EXPECT_EQ (piped.getExitCode(), 0u);
    EXPECT_TRUE (pipedOutput.contains ("Rendered  ")) << pipedOutput;
    EXPECT_FALSE (pipedOutput.contains ("elapsed")) << pipedOutput;
    // A carriage return would mean that a line was being redrawn, which has no place in a pipe or
    // a log file.
    EXPECT_FALSE (pipedOutput.contains ("\r")) << pipedOutput;

    // Waits for the quiet render. It ran on a terminal too, so the empty output is due to --quiet
    // and not to a pipe.
    const auto quietRun = quiet.get();
    EXPECT_EQ (quietRun.exitCode, 0);
    EXPECT_EQ (quietRun.output, "");
}

} // namespace
