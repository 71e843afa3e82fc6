// The check that outside XML text is safe to hand to the framework's XML parser.
#pragma once

#include <cstddef>

namespace kelu
{

// True when `text` (`bytes` long, no terminator needed) is strict UTF-8 without NUL bytes and
// a document the framework's parser reads in bounded time and stack: no declarations, only
// the predefined entities and character references, processing instructions only before the
// first element, tags exactly as the parser reads them, at most `maxXmlDepth` levels deep,
// and within the budgets below. Nothing this plug-in writes is refused.
bool isSafeXmlText (const char* text, std::size_t bytes);

// States and presets are two levels deep; anything past this is not ours.
constexpr int maxXmlDepth = 32;

// Budgets far above what a state (about 60 elements and 200 attributes) or a preset needs.
// Beyond them the parser and the value tree slow down with the square of the count: names
// are pooled in one sorted array, and each entity in a value copies the value again.
constexpr std::size_t maxXmlBytes = 1 << 20;
constexpr int maxXmlElements = 4096; // text runs and CDATA sections count as elements
constexpr int maxXmlAttributes = 4096;
constexpr int maxXmlReferences = 4096;
constexpr std::size_t maxXmlValueBytes = 4096;

} // namespace kelu
