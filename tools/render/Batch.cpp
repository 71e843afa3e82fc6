// The batch: settings checked once, then one child kelu-render per file, with the options that
// shape a render passed on unchanged, so a file renders exactly as it would alone.
#include "Batch.h"

#include <atomic>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "OutputFile.h"
#include "PluginSetup.h"
#include "Progress.h"

// Checks a whole batch first, then lets worker threads take files one by one and run the tool
// again for each. An atomic index hands out the files, and each worker keeps one slot under which
// its running child is registered for the signal handler. Results meet under a single mutex, which
// guards the counters, the printed lines and the progress line. The calling thread only redraws
// the progress until every file is counted, then joins the workers and picks the exit code.
extern char** environ;

namespace kelu::render
{

namespace
{
    struct Outcome
    {
        bool ok = false;
        juce::String message;
    };

    // Runs the tool itself on one file and collects what it printed.
    Outcome runChild (const juce::StringArray& args, int slot)
    {
        int pipeEnds[2];
        if (::pipe (pipeEnds) != 0)
            return { false, "cannot start a render: no pipe" };

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        // Both outputs go into one pipe, so that the last line printed is found whichever stream
        // it went to.
        posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose (&actions, pipeEnds[0]);
        posix_spawn_file_actions_addclose (&actions, pipeEnds[1]);

        // The program itself (as the kernel knows it: argv[0] is no path when started through PATH).
        const auto self = juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFullPathName();
        std::vector<std::string> storage { self.toStdString() };
        for (const auto& a : args)
            storage.push_back (a.toStdString());
        // Pointers are taken only once storage is complete, since a growing vector moves its
        // strings and would leave earlier pointers dangling.
        std::vector<char*> argv;
        for (auto& a : storage)
            argv.push_back (a.data());
        argv.push_back (nullptr);

        pid_t pid = 0;
        const int spawned = ::posix_spawn (&pid, storage[0].c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy (&actions);
        ::close (pipeEnds[1]);
        // posix_spawn returns the error number itself, so errno is not consulted.
        if (spawned != 0)
        {
            ::close (pipeEnds[0]);
            return { false, "cannot start a render: " + juce::String (std::strerror (spawned)) };
        }
        // From here a signal that ends this process is passed on to the child too.
        registerChild (slot, pid);

        std::string text;
        char chunk[4096];
        // Reads to the end of the pipe before waiting: a child that filled the pipe would block in
        // its write and never exit. The end comes only when no write end is open, which is why the
        // parent closes its own first.
        for (;;)
        {
            const auto n = ::read (pipeEnds[0], chunk, sizeof (chunk));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            text.append (chunk, (size_t) n);
        }
        ::close (pipeEnds[0]);
        int status = 0;
        while (::waitpid (pid, &status, 0) < 0 && errno == EINTR)
        {
        }
        // Once the child has been waited for, its pid may be given to another process, so it must
        // not stay registered.
        registerChild (slot, 0);

        if (WIFEXITED (status) && WEXITSTATUS (status) == 0)
            return { true, {} };
        auto lines = juce::StringArray::fromLines (juce::String::fromUTF8 (text.data(), (int) text.size()).trim());
        lines.removeEmptyStrings();
        // The last line without the tool's prefix: "kelu-render: no input file /a.wav" gives "no
        // input file /a.wav". A line that lacks the prefix gives an empty string, and the signal
        // or exit code is reported instead.
        auto message = lines.isEmpty() ? juce::String() : lines[lines.size() - 1].fromFirstOccurrenceOf ("kelu-render: ", false, false);
        if (message.isEmpty())
            message = WIFSIGNALED (status) ? "the render was stopped by signal " + juce::String (WTERMSIG (status))
                                           : "the render failed with exit code " + juce::String (WEXITSTATUS (status));
        return { false, message };
    }

    juce::File resolved (const juce::String& path)
    {
        // An absolute path comes back as it is; a relative one is taken from the working folder.
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    int fail (const juce::String& message, int exitCode)
    {
        std::cerr << "kelu-render: " << message << "\n";
        return exitCode;
    }
} // namespace

int renderBatch (const Options& options, const kelu::hosting::PluginPlace& place)
{
    const auto folder = resolved (options.outDir);
    if (folder.exists() && ! folder.isDirectory())
        return fail ("--out-dir " + folder.getFullPathName() + " is not a folder", 1);
    if (auto problem = checkSettings (options))
        return fail (problem->message, problem->exitCode);

    std::vector<juce::File> inputs, outputs, otherInputs;
    for (const auto& path : { options.state, options.userPreset })
        if (path.isNotEmpty())
            otherInputs.push_back (resolved (path));
    for (const auto& path : options.inputs)
    {
        const auto in = resolved (path);
        const auto out = folder.getChildFile (in.getFileName());
        // Outputs keep only the input's file name, so a/x.wav and b/x.wav would both become x.wav
        // in the folder. The batch is refused before anything is rendered.
        for (const auto& earlier : outputs)
            if (earlier == out)
                return fail ("two inputs would render to " + out.getFullPathName(), 2);
        inputs.push_back (in);
        outputs.push_back (out);
    }
    // Made after the checks, so that a refused batch leaves no new folder behind.
    if (! folder.createDirectory())
        return fail ("cannot create the folder " + folder.getFullPathName(), 1);

    const int count = (int) inputs.size();
    // Zero jobs means one per CPU, and there are never more workers than files: 8 CPUs and 3 files
    // give 3 workers.
    const int jobs = juce::jlimit (1, count, options.jobs > 0 ? options.jobs : juce::SystemStats::getNumCpus());
    std::atomic<int> next { 0 };
    std::mutex mutex;
    std::condition_variable changed;
    int finished = 0, failed = 0;
    ProgressLine progress (ProgressLine::wanted (options.quiet));

    const auto work = [&] (int slot) {
        // The atomic increment gives each index to just one worker; a worker ends when it draws an
        // index past the last file.
        for (int i = next++; i < count; i = next++)
        {
            const auto& in = inputs[(size_t) i];
            const auto& out = outputs[(size_t) i];
            Outcome outcome;
            // The state and preset files count as inputs as well, so an output cannot replace one
            // of them.
            auto readFrom = otherInputs;
            readFrom.push_back (in);
            if (const auto problem = outputProblem (out, readFrom); problem.isNotEmpty())
                outcome = { false, "the output " + out.getFullPathName() + " " + problem };
            else if (out.existsAsFile() && ! options.overwrite)
                outcome = { false, out.getFullPathName() + " exists (give --overwrite to replace it)" };
            else
            {
                auto args = options.renderArgs;
                // When no plug-in was named, the bundle already found is named to the child, so
                // that every file goes through the same one.
                if (options.plugin.isEmpty())
                    args.addArray ({ "--plugin", place.bundle.getFullPathName() });
                args.addArray ({ "--quiet", in.getFullPathName(), out.getFullPathName() });
                outcome = runChild (args, slot);
            }

            // Held while printing as well as counting, so that lines from two workers do not mix
            // and the progress line is not redrawn in between.
            const std::lock_guard<std::mutex> hold (mutex);
            progress.clear();
            if (outcome.ok)
            {
                if (! options.quiet)
                    std::cout << "Rendered  " << in.getFullPathName() << " -> " << out.getFullPathName() << std::endl;
            }
            else
            {
                // Every line names the input, once.
                std::cerr << "kelu-render: "
                          << (outcome.message.contains (in.getFullPathName()) ? outcome.message
                                                                              : in.getFullPathName() + ": " + outcome.message)
                          << std::endl;
                ++failed;
            }
            ++finished;
            changed.notify_all();
        }
    };

    std::vector<std::thread> workers;
    for (int slot = 0; slot < jobs; ++slot)
        workers.emplace_back (work, slot);
    {
        std::unique_lock<std::mutex> hold (mutex);
        while (finished < count)
        {
            // The timeout redraws the progress every 100 ms even when no file ends. The count is
            // tested under the mutex before each wait, so a notification sent earlier is not
            // missed.
            changed.wait_for (hold, std::chrono::milliseconds (100));
            progress.update ((double) finished / (double) count, 0.0,
                             juce::String (finished) + " of " + juce::String (count) + " files");
        }
    }
    // The workers use this function's locals by reference and must end before it returns.
    for (auto& w : workers)
        w.join();
    progress.clear();

    // One failure does not stop the others, but it makes the exit code 1.
    if (failed > 0)
        return fail (juce::String (failed) + " of " + juce::String (count) + (count == 1 ? " file" : " files") + " failed", 1);
    if (! options.quiet)
        std::cout << "Rendered  " << count << (count == 1 ? " file" : " files") << " into " << folder.getFullPathName() << "\n"
                  << "Plug-in   " << place.bundle.getFullPathName() << " (" << place.label << ")\n";
    return 0;
}

} // namespace kelu::render
