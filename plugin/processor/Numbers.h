// Numbers read from outside text (state and preset attributes, command lines). The framework's
// own string-to-double conversion overflows a signed int on an exponent with many digits.
#pragma once

#include <optional>

#include <juce_core/juce_core.h>

namespace kelu
{

// The number at the start of `text`, read as C reads it in the "C" locale: white space, a sign,
// digits with a '.', an exponent, or "nan" and "inf". 0 when there is none; ±infinity or 0 when
// it lies beyond the range of a double.
double parseNumber (const juce::String& text);

// The number `text` is as a whole, white space around it aside: digits with an optional sign,
// '.' and exponent, and finite; nothing for anything else ("e5", "1-2", "5e", "nan", "0x10").
std::optional<double> parseWholeNumber (const juce::String& text);

// A property or attribute value as a number: text is read with `parseNumber`, other values are
// converted as they are.
double toNumber (const juce::var& value);

} // namespace kelu
