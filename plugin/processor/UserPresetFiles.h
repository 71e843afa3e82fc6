// User preset files: "KELU_SOUND" documents with the ".kelupreset" extension in one folder
// under the user's home directory. Nothing here touches a processor.
#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace kelu
{

juce::File userPresetFolder();

// The preset files in natural, case-insensitive order of their names.
juce::Array<juce::File> userPresetFiles();

// The file a preset of this name is stored in.
juce::File userPresetFile (const juce::String& name);

// Writes `sound` as a preset named after `name` (trimmed, made a legal file name and cut to
// 60 characters); returns the file written, or a default File when nothing was.
juce::File writeUserPreset (const juce::String& name, const juce::ValueTree& sound);

// The sound a preset file holds; an invalid tree for a file that is missing, unsafe or not a sound.
juce::ValueTree readUserPreset (const juce::File& file);

// Moves a preset file of the folder to the trash; false, with the file left, when that fails
// or the file is not a preset of the folder.
bool trashUserPreset (const juce::File& file);

} // namespace kelu
