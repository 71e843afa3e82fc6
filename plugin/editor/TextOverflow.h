// The process-wide count of small texts that did not fit their box, raised by the look's
// shared text drawing and read by the editor's checks.
#pragma once

#include <atomic>

namespace kelu
{

inline std::atomic<int> textOverflowCounter { 0 };

} // namespace kelu
