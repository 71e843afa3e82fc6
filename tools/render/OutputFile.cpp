// Output files through a checked temporary file, and the signal handling that removes it.
#include "OutputFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelu::render
{

namespace
{
    // The temporary files this process has open, for the signal handler: fixed storage, as a
    // handler may not allocate.
    constexpr int maxPending = 4;
    // Writes a file under a temporary name and gives it the target's name only when everything has
    // succeeded. The calls run in order: open, writes (directly or through a stream), finish,
    // commit; an object destroyed before the commit removes its temporary file. The first error is
    // kept and makes later writes, finish and commit fail, so a caller may check at the end.
    // Temporary paths and child pids also stand in fixed tables, from which the signal handler
    // removes and stops what is left.
    char pendingPaths[maxPending][4096];
    std::atomic<bool> pendingUsed[maxPending];

    // Returns -1 when the path does not fit with its terminating zero or all four places are
    // taken; the handler then does not know the file.
    int registerPending (const juce::String& path)
    {
        const auto* raw = path.toRawUTF8();
        if (std::strlen (raw) >= sizeof (pendingPaths[0]))
            return -1;
        for (int i = 0; i < maxPending; ++i)
        {
            if (! pendingUsed[i].load())
            {
                std::strcpy (pendingPaths[i], raw);
                // Set after the copy, so that the handler does not read a half-written path.
                pendingUsed[i].store (true);
                return i;
            }
        }
        return -1;
    }

    void unregisterPending (const juce::String& path)
    {
        for (int i = 0; i < maxPending; ++i)
            if (pendingUsed[i].load() && path == juce::String (juce::CharPointer_UTF8 (pendingPaths[i])))
                pendingUsed[i].store (false);
    }

    // Renders running in child processes, which are stopped with this one.
    constexpr int maxChildren = 256;
    std::atomic<pid_t> children[maxChildren];

    void removePendingAndExit (int signalNumber)
    {
        for (int i = 0; i < maxPending; ++i)
            if (pendingUsed[i].load())
                ::unlink (pendingPaths[i]);
        for (auto& child : children)
            if (const auto pid = child.load(); pid > 0)
                ::kill (pid, signalNumber);
        // With the default action restored, the process ends by the signal itself, and a waiting
        // parent sees that signal rather than an exit code.
        std::signal (signalNumber, SIG_DFL);
        ::raise (signalNumber);
    }
} // namespace

class OutputFile::Stream : public juce::OutputStream
{
public:
    explicit Stream (OutputFile& f) : file (f) {}
    // Bytes stay in the buffer until it fills, the position is set or the file is finished.
    void flush() override {}
    bool setPosition (juce::int64 position) override
    {
        // Buffered bytes belong at the old position and must be written before the seek.
        if (! file.flushBuffer())
            return false;
        if (file.fd < 0 || ::lseek (file.fd, (off_t) position, SEEK_SET) < 0)
            return file.fail (errno);
        return true;
    }
    juce::int64 getPosition() override
    {
        // The descriptor's offset lags by what is still buffered: offset 1000 with 24 bytes
        // waiting is position 1024.
        return file.fd < 0 ? 0 : static_cast<juce::int64> (::lseek (file.fd, 0, SEEK_CUR)) + (juce::int64) file.buffered.size();
    }
    bool write (const void* data, size_t size) override { return file.write (data, size); }

private:
    OutputFile& file;
};

OutputFile::OutputFile (const juce::File& target) : targetFile (target) {}

OutputFile::~OutputFile()
{
    if (fd >= 0)
        ::close (fd);
    // Unlinked before it is unregistered, so that a signal in between still finds the path.
    if (tempFile != juce::File() && ! committed)
    {
        ::unlink (tempFile.getFullPathName().toRawUTF8());
        unregisterPending (tempFile.getFullPathName());
    }
}

bool OutputFile::open()
{
    // Beside the target, so that the final rename stays on one file system.
    const auto folder = targetFile.getParentDirectory();
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        tempFile = folder.getChildFile ("." + targetFile.getFileName() + ".partial-"
                                        + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()));
        // O_EXCL refuses a name that already exists, so no other file is overwritten; only that
        // case tries another random name.
        fd = ::open (tempFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
    {
        fail (errno);
        // Forgotten, so that the destructor does not unlink a file this object did not create.
        tempFile = juce::File();
        return false;
    }
    registerPending (tempFile.getFullPathName());
    buffered.reserve (bufferSize);
    return true;
}

std::unique_ptr<juce::OutputStream> OutputFile::createStream()
{
    return std::make_unique<Stream> (*this);
}

bool OutputFile::write (const void* data, size_t size)
{
    if (fd < 0 || firstError != 0)
        return false;
    const auto* bytes = static_cast<const char*> (data);
    if (buffered.size() + size > bufferSize && ! flushBuffer())
        return false;
    // A block larger than the buffer goes straight to the file. The test above has already flushed
    // the earlier bytes, so the order holds.
    if (size > bufferSize)
        return writeThrough (bytes, size);
    buffered.insert (buffered.end(), bytes, bytes + size);
    return true;
}

bool OutputFile::flushBuffer()
{
    const bool ok = writeThrough (buffered.data(), buffered.size());
    buffered.clear();
    return ok;
}

bool OutputFile::writeThrough (const char* bytes, size_t size)
{
    if (fd < 0 || firstError != 0)
        return false;
    while (size > 0)
    {
        const auto n = ::write (fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing is reported as a full disk, which also keeps the loop from
        // running forever.
        if (n <= 0)
            return fail (n < 0 ? errno : ENOSPC);
        bytes += n;
        size -= (size_t) n;
    }
    return true;
}

bool OutputFile::finish()
{
    if (fd < 0)
        return false;
    // The result can be ignored, as a failure is kept in firstError and decides the return value.
    flushBuffer();
    // EINVAL means that the descriptor does not support syncing, which is no loss of data.
    if (::fsync (fd) != 0 && errno != EINVAL)
        fail (errno);
    if (::close (fd) != 0)
        fail (errno);
    fd = -1;
    return firstError == 0;
}

bool OutputFile::commit()
{
    // Refuses while the descriptor is open, so finish must come first. The rename replaces the
    // target in one step, and readers see either the old file or the whole new one.
    if (fd >= 0 || firstError != 0 || tempFile == juce::File())
        return false;
    if (::rename (tempFile.getFullPathName().toRawUTF8(), targetFile.getFullPathName().toRawUTF8()) != 0)
        return fail (errno);
    committed = true;
    unregisterPending (tempFile.getFullPathName());
    return true;
}

bool OutputFile::fail (int errorNumber)
{
    // Later errors are often consequences of the first, so only that one is kept. A zero errno
    // becomes EIO, because zero stands for no error.
    if (firstError == 0)
        firstError = errorNumber != 0 ? errorNumber : EIO;
    return false;
}

juce::String OutputFile::error() const
{
    return firstError == 0 ? juce::String() : juce::String (std::strerror (firstError));
}

bool sameFile (const juce::File& a, const juce::File& b)
{
    struct stat sa = {}, sb = {};
    // Device and inode together identify a file, so hard links and different spellings of a path
    // are recognised. A file that does not exist matches nothing.
    return ::stat (a.getFullPathName().toRawUTF8(), &sa) == 0 && ::stat (b.getFullPathName().toRawUTF8(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

juce::String outputProblem (const juce::File& output, const std::vector<juce::File>& inputs)
{
    struct stat info = {};
    // lstat looks at a link itself rather than its target; the final rename would replace the link
    // and leave the file it points to untouched.
    if (::lstat (output.getFullPathName().toRawUTF8(), &info) != 0)
        return {};
    if (S_ISDIR (info.st_mode))
        return "is a folder";
    if (S_ISLNK (info.st_mode))
        return "is a link (give the file it points to)";
    if (! S_ISREG (info.st_mode))
        return "is not a regular file";
    for (const auto& input : inputs)
        if (sameFile (output, input))
            return "is also an input (" + input.getFullPathName() + ")";
    return {};
}

void registerChild (int slot, int pid)
{
    // A pid of 0 empties the slot. Slots outside the table are not recorded.
    if (slot >= 0 && slot < maxChildren)
        children[slot].store ((pid_t) pid);
}

void installSignalHandling()
{
    // Ignored, so that passing the file size limit makes write fail with an error that is
    // reported, instead of ending the process.
    std::signal (SIGXFSZ, SIG_IGN);
    for (int s : { SIGINT, SIGTERM, SIGHUP })
        std::signal (s, removePendingAndExit);
}

} // namespace kelu::render
