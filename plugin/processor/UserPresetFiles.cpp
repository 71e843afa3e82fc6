// User preset files: the folder, listing, writing, reading and moving to the trash.
#include "UserPresetFiles.h"

#include <filesystem>

#include "CompareSlots.h"
#include "SafeXml.h"
#include "Trash.h"

namespace kelu
{

namespace
{
    const juce::String presetExtension { ".kelupreset" };
    constexpr int maxNameLength = 60;

    // Natural, case-insensitive order of the names without extension (a2 before A10).
    struct ByName
    {
        static int compareElements (const juce::File& a, const juce::File& b)
        {
            return a.getFileNameWithoutExtension().compareNatural (b.getFileNameWithoutExtension(), false);
        }
    };

    // True when `file` lies inside `folder` once both paths are resolved (so "..", "." and
    // links in the folder's own path cannot lead elsewhere).
    bool liesInside (const juce::File& file, const juce::File& folder)
    {
        std::error_code error;
        // The weak form resolves the part of a path that exists and only tidies the rest, so a
        // preset not yet written can be checked too.
        const auto root = std::filesystem::weakly_canonical (folder.getFullPathName().toStdString(), error);
        if (error)
            return false;
        const auto path = std::filesystem::weakly_canonical (file.getFullPathName().toStdString(), error);
        if (error)
            return false;

        // Compared by path component, not by text: for root /p/KELU, /p/KELU/a.kelupreset gives
        // "a.kelupreset" and passes, while /p/KELU2/a.kelupreset gives "../KELU2/a.kelupreset" and
        // fails. The folder itself gives ".", which is refused as well.
        const auto relative = path.lexically_relative (root);
        return ! relative.empty() && *relative.begin() != ".." && relative != ".";
    }
} // namespace

juce::File userPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile ("Library/Audio/Presets/Tarnwick Audio/KELU");
}

juce::Array<juce::File> userPresetFiles()
{
    // Not recursive, so presets in subfolders are not listed; a missing folder gives an empty
    // array.
    auto files = userPresetFolder().findChildFiles (juce::File::findFiles, false, "*" + presetExtension,
                                                    juce::File::FollowSymlinks::yes);
    ByName order;
    files.sort (order);
    return files;
}

juce::File userPresetFile (const juce::String& name)
{
    return userPresetFolder().getChildFile (juce::File::createLegalFileName (name) + presetExtension);
}

juce::File writeUserPreset (const juce::String& name, const juce::ValueTree& sound)
{
    const auto cleaned = juce::File::createLegalFileName (name.trim()).substring (0, maxNameLength);
    if (cleaned.isEmpty())
        return {};

    const auto folder = userPresetFolder();
    if (! folder.createDirectory())
        return {};

    const auto file = folder.getChildFile (cleaned + presetExtension);
    if (! liesInside (file, folder))
        return {};

    // A ValueTree is a handle to shared data, so the properties go on a deep copy and the caller's
    // tree stays as it was.
    auto document = sound.createCopy();
    document.setProperty ("name", cleaned, nullptr);
    document.setProperty ("plugin", "Tarnwick KELU", nullptr);
    document.setProperty ("schema", 4, nullptr);

    // An existing preset of the same name is replaced without asking.
    const auto xml = document.createXml();
    if (xml == nullptr || ! xml->writeTo (file))
        return {};
    return file;
}

juce::ValueTree readUserPreset (const juce::File& file)
{
    const auto xml = parseXmlFile (file);
    if (xml == nullptr)
        return {};

    // A tree of another type is turned into an invalid one, so callers have a single failure to
    // test for.
    auto sound = juce::ValueTree::fromXml (*xml);
    return sound.hasType (soundType) ? sound : juce::ValueTree();
}

bool trashUserPreset (const juce::File& file)
{
    if (! liesInside (file, userPresetFolder()) || file.getFileExtension() != presetExtension)
        return false;
    return moveToTrash (file);
}

} // namespace kelu
