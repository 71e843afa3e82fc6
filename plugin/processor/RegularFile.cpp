// Bounded reading of regular files: opened without blocking, checked on the open handle, read
// up to one byte past the limit.
#include "RegularFile.h"

#if ! JUCE_WINDOWS
    #include <cerrno>
    #include <fcntl.h>
    #include <sys/stat.h>
    #include <unistd.h>
#endif

namespace kelu
{

namespace
{
    bool refuse (juce::String* why, const juce::String& text)
    {
        if (why != nullptr)
            *why = text;
        return false;
    }
} // namespace

#if JUCE_WINDOWS

bool isRegularFile (const juce::File& file)
{
    return file.existsAsFile();
}

bool readRegularFile (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& data, juce::String* why)
{
    if (! file.exists())
        return refuse (why, "does not exist");
    if (! file.existsAsFile())
        return refuse (why, "is not a regular file");
    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return refuse (why, "cannot be read");
    data.reset();
    juce::MemoryOutputStream out (data, false);
    if (out.writeFromInputStream (in, (juce::int64) maxBytes + 1) > (juce::int64) maxBytes)
        return refuse (why, "is larger than " + juce::String ((juce::int64) maxBytes) + " bytes");
    return true;
}

#else

bool isRegularFile (const juce::File& file)
{
    struct stat info = {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

bool readRegularFile (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& data, juce::String* why)
{
    // Non-blocking, so that opening a FIFO returns at once; the type is then checked on the
    // handle itself, so nothing can be swapped in between.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return refuse (why, errno == ENOENT ? "does not exist" : "cannot be opened");

    struct stat info = {};
    bool ok = ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode);
    if (! ok)
        refuse (why, "is not a regular file");

    std::size_t total = 0;
    data.reset();
    if (ok)
    {
        // The reported size is only a first guess: the file may change or lie.
        data.setSize (std::min<std::size_t> ((std::size_t) std::max<off_t> (info.st_size, 0), maxBytes) + 1);
        for (;;)
        {
            if (total == data.getSize())
            {
                if (total > maxBytes)
                    break;
                data.setSize (std::min (total * 2 + 4096, maxBytes + 1));
            }
            const auto got = ::read (fd, static_cast<char*> (data.getData()) + total, data.getSize() - total);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
            {
                ok = refuse (why, "cannot be read");
                break;
            }
            if (got == 0)
                break;
            total += (std::size_t) got;
        }
        if (ok && total > maxBytes)
            ok = refuse (why, "is larger than " + juce::String ((juce::int64) maxBytes) + " bytes");
    }
    ::close (fd);
    data.setSize (ok ? total : 0);
    return ok;
}

#endif

} // namespace kelu
