// Numbers read from outside text (state and preset attributes, command lines). The framework's
// own string-to-double conversion overflows a signed int on an exponent with many digits.
#pragma once

#include <juce_core/juce_core.h>

namespace kelu
{

// The number at the start of `text`, read as C reads it in the "C" locale: white space, a sign,
// digits with a '.', an exponent, or "nan" and "inf". 0 when there is none; ±infinity or 0 when
// it lies beyond the range of a double.
double parseNumber (const juce::String& text);

// A property or attribute value as a number: text is read with `parseNumber`, other values are
// converted as they are.
double toNumber (const juce::var& value);

} // namespace kelu
