// User presets: "KELU_SOUND" files in a folder under the user's home directory.
#include "PluginProcessor.h"
#include "SafeXml.h"
#include "Trash.h"

#include <filesystem>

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
        // Both paths are resolved, so a home directory reached through a link still compares equal
        // on the two sides.
        const auto root = std::filesystem::weakly_canonical (folder.getFullPathName().toStdString(), error);
        if (error)
            return false;
        const auto path = std::filesystem::weakly_canonical (file.getFullPathName().toStdString(), error);
        if (error)
            return false;

        // The first component decides: a path outside the root has to climb out and so starts with
        // "..", as in "../Other/x.kelupreset".
        const auto relative = path.lexically_relative (root);
        return ! relative.empty() && *relative.begin() != ".." && relative != ".";
    }
}

juce::File KeluAudioProcessor::userPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile ("Library/Audio/Presets/Tarnwick Audio/KELU");
}

juce::Array<juce::File> KeluAudioProcessor::userPresetFiles()
{
    auto files = userPresetFolder().findChildFiles (juce::File::findFiles, false, "*" + presetExtension,
                                                     juce::File::FollowSymlinks::yes);
    ByName order;
    files.sort (order);
    return files;
}

bool KeluAudioProcessor::saveUserPreset (const juce::String& name)
{
    // Held until the method returns, file writing included, so the sound captured and the values
    // noted at the end belong to one locked stretch.
    const juce::ScopedLock lock (hostLock);
    const auto cleaned = juce::File::createLegalFileName (name.trim()).substring (0, maxNameLength);
    if (cleaned.isEmpty())
        return false;

    const auto folder = userPresetFolder();
    if (! folder.createDirectory())
        return false;

    const auto file = folder.getChildFile (cleaned + presetExtension);
    // The file's own path is resolved too, so an existing preset that is a link to a target
    // outside the folder is not written through.
    if (! liesInside (file, folder))
        return false;

    auto sound = captureSound();
    sound.setProperty ("name", cleaned, nullptr);
    sound.setProperty ("plugin", "Tarnwick KELU", nullptr);
    sound.setProperty ("schema", 4, nullptr);

    const auto xml = sound.createXml();
    if (xml == nullptr || ! xml->writeTo (file))
        return false;

    // Set only once the file is written; a failed save keeps the previous preset reference. The
    // cleaned name is kept because deleteUserPreset compares it with the file name: " Bass/1 " is
    // stored as "Bass1" in Bass1.kelupreset.
    userPresetActive = true;
    userPresetName = cleaned;
    userPresetValues = currentRawValues();
    return true;
}

bool KeluAudioProcessor::loadUserPreset (const juce::File& file)
{
    const juce::ScopedLock lock (hostLock);
    const auto xml = kelu::parseXmlFile (file);
    if (xml == nullptr)
        return false;

    const auto sound = juce::ValueTree::fromXml (*xml);
    // Up to here nothing has changed, so an unreadable file or a document of another type leaves
    // the sound, the undo history and the active preset alone.
    if (! sound.hasType ("KELU_SOUND"))
        return false;

    recordUndoStep(); // earlier changes stay in the step they belong to
    // Opened before applySound, so that whatever it records with the undo manager starts a step of
    // its own instead of joining the one before.
    undoManager.beginNewTransaction ("User preset");
    applySound (sound);
    userPresetActive = true;
    userPresetName = file.getFileNameWithoutExtension();
    // Read back after applySound, so these are the values the parameters really took, not the ones
    // written in the file.
    userPresetValues = currentRawValues();
    return true;
}

bool KeluAudioProcessor::deleteUserPreset (const juce::File& file)
{
    const juce::ScopedLock lock (hostLock);
    // Checked before anything moves. The extension must match exactly, dot and case included.
    if (! liesInside (file, userPresetFolder()) || file.getFileExtension() != presetExtension)
        return false;

    if (! kelu::moveToTrash (file))
        return false; // the preset stays, and so does the reference to it

    // Only the reference is dropped, and only when the deleted file carries the active preset's
    // name; the current sound keeps playing as it is.
    if (userPresetActive && file.getFileNameWithoutExtension() == userPresetName)
    {
        userPresetActive = false;
        userPresetName.clear();
    }
    return true;
}
