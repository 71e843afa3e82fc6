// The freedesktop.org trash: files/ holds the trashed file, info/ a .trashinfo file naming its
// original path (percent-encoded) and the deletion time.
#include "Trash.h"

#if JUCE_LINUX || JUCE_BSD
    #include <cerrno>
    #include <cstdlib>
    #include <fcntl.h>
    #include <sys/stat.h>
    #include <unistd.h>
#endif

namespace kelu
{

juce::File homeTrashFolder()
{
    const char* dataHome = std::getenv ("XDG_DATA_HOME");
    if (dataHome != nullptr && juce::File::isAbsolutePath (dataHome))
        return juce::File (dataHome).getChildFile ("Trash");
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/Trash");
}

#if JUCE_LINUX || JUCE_BSD
namespace
{
    // Every byte but the unreserved ones and '/' as %XX, as the trash info format asks.
    juce::String percentEncoded (const juce::String& path)
    {
        juce::String out;
        const auto* bytes = path.toRawUTF8();
        for (auto* b = reinterpret_cast<const unsigned char*> (bytes); *b != 0; ++b)
        {
            const auto c = *b;
            const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                                    || c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
            if (unreserved)
                out << juce::String::charToString ((juce::juce_wchar) *b);
            else
                out << "%" << juce::String::toHexString ((int) *b).toUpperCase().paddedLeft ('0', 2);
        }
        return out;
    }

    bool makeFolder (const juce::File& folder)
    {
        return folder.isDirectory() || ::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0 || folder.isDirectory();
    }

    // Creates info/NAME.trashinfo for a name no other trashed file uses; the exclusive create
    // reserves the name against another process trashing a file of the same name.
    bool reserveName (const juce::File& info, const juce::File& files, const juce::File& original,
                      juce::String& name)
    {
        const auto stem = original.getFileNameWithoutExtension();
        const auto extension = original.getFileExtension();
        const auto text = "[Trash Info]\nPath=" + percentEncoded (original.getFullPathName())
                          + "\nDeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") + "\n";

        for (int n = 1; n < 1000; ++n)
        {
            name = n == 1 ? original.getFileName() : stem + "." + juce::String (n) + extension;
            if (files.getChildFile (name).exists())
                continue;

            const auto infoFile = info.getChildFile (name + ".trashinfo");
            const int fd = ::open (infoFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd < 0)
            {
                if (errno == EEXIST)
                    continue;
                return false;
            }

            const auto* utf8 = text.toRawUTF8();
            const auto size = text.getNumBytesAsUTF8();
            const bool written = ::write (fd, utf8, size) == (ssize_t) size;
            ::close (fd);
            if (written)
                return true;
            infoFile.deleteFile();
            return false;
        }
        return false;
    }
} // namespace

bool moveToTrash (const juce::File& file)
{
    if (! file.existsAsFile())
        return false;

    const auto trash = homeTrashFolder();
    const auto files = trash.getChildFile ("files");
    const auto info = trash.getChildFile ("info");
    if (! trash.getParentDirectory().createDirectory().wasOk())
        return false;
    if (! makeFolder (trash) || ! makeFolder (files) || ! makeFolder (info))
        return false;

    juce::String name;
    if (! reserveName (info, files, file, name))
        return false;

    // A rename within the file system, else a copy and a delete.
    if (file.moveFileTo (files.getChildFile (name)))
        return true;

    info.getChildFile (name + ".trashinfo").deleteFile();
    return false;
}
#else
bool moveToTrash (const juce::File& file)
{
    return file.existsAsFile() && file.moveToTrash();
}
#endif

} // namespace kelu
