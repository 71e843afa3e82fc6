// Numbers read from outside text with the C library's locale-independent conversion.
#include "Numbers.h"

#include <clocale>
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

double toNumber (const juce::var& value)
{
    return value.isString() ? parseNumber (value.toString()) : (double) value;
}

} // namespace kelu
