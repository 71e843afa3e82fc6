// Moving a file to the desktop's trash, where the user can restore it from.
#pragma once

#include <juce_core/juce_core.h>

namespace kelu
{

// Moves `file` into the trash and returns true, or leaves it where it is and returns false
// (no such file, or the trash cannot take it). On Linux this follows the freedesktop.org trash
// layout in the user's data folder: the folders are made when missing, and an info file records
// where the file came from and when, so that a file manager can put it back.
bool moveToTrash (const juce::File& file);

// The trash folder of the user's home ($XDG_DATA_HOME/Trash, else ~/.local/share/Trash).
juce::File homeTrashFolder();

} // namespace kelu
