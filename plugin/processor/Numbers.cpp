// Numbers read from outside text with the C library's locale-independent conversion.
#include "Numbers.h"

#include <clocale>
#include <cmath>
#include <cstdlib>

#if JUCE_MAC || JUCE_IOS
    #include <xlocale.h>
#endif

namespace kelu
{

double parseNumber (const juce::String& text)
{
#if JUCE_WINDOWS
    static const _locale_t c = _create_locale (LC_ALL, "C");
    return _strtod_l (text.toRawUTF8(), nullptr, c);
#else
    static const locale_t c = newlocale (LC_ALL_MASK, "C", nullptr);
    return strtod_l (text.toRawUTF8(), nullptr, c);
#endif
}

std::optional<double> parseWholeNumber (const juce::String& text)
{
    // Limited to the characters of a decimal number, the C conversion takes no hex, "inf" or
    // "nan"; the whole text must be used up.
    const auto t = text.trim();
    if (t.isEmpty() || ! t.containsOnly ("+-0123456789.eE"))
        return std::nullopt;
    const auto* start = t.toRawUTF8();
    char* end = nullptr;
#if JUCE_WINDOWS
    static const _locale_t c = _create_locale (LC_ALL, "C");
    const double value = _strtod_l (start, &end, c);
#else
    static const locale_t c = newlocale (LC_ALL_MASK, "C", nullptr);
    const double value = strtod_l (start, &end, c);
#endif
    if (end == start || *end != 0 || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

double toNumber (const juce::var& value)
{
    return value.isString() ? parseNumber (value.toString()) : (double) value;
}

} // namespace kelu
