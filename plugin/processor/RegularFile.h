// Reading files that come from outside (settings, presets, saved states) only when they are
// regular files, and never more than a limit: a FIFO, a device, or a link to one, is refused
// without blocking, and the limit holds for the bytes actually read, not for a size a file
// system reports.
#pragma once

#include <juce_core/juce_core.h>

namespace kelu
{

// Fills `data` with the file's bytes; false, with `why` (when given) saying what is wrong, for
// a file that is missing, not a regular file, unreadable or larger than `maxBytes`.
bool readRegularFile (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& data,
                      juce::String* why = nullptr);

// True when the path names a regular file (a link is followed).
bool isRegularFile (const juce::File& file);

} // namespace kelu
