// Guarded XML parsing. The framework's parser is only handed text it can take safely:
// - valid UTF-8 without NUL bytes (it reads past the end of text that ends inside a
//   multi-byte sequence);
// - no document type declaration, and no entity other than the five predefined ones and
//   character references (its entity expansion can run away, and an unknown entity makes it
//   skip to the next ';', past quotes and tags);
// - no processing instruction after the prolog (one followed by text inside an element sends
//   the parser into an endless loop);
// - tags exactly as the parser reads them (at the first surprise in a tag it reads the rest as
//   text, which a simple scan would see differently);
// - elements nested no deeper than this plug-in's documents could ever be (the parser, the
//   element tree and the value tree all recurse once per level, so deep nesting overflows
//   the stack).
// Nothing this plug-in writes is refused.
#include "SafeXml.h"

#include <cstring>

namespace kelu
{

namespace
{
    constexpr juce::uint32 envelopeMagic = 0x21324356; // the framework's binary XML envelope

    // States and presets are two levels deep; anything past this is not ours.
    constexpr int maxDepth = 32;

    // A preset file is a few kilobytes; a file this large is refused before it is read.
    constexpr juce::int64 maxFileBytes = 1 << 20;

    // A forward scan that checks the rules above while following the parser's tokens.
    class Scanner
    {
    public:
        Scanner (const char* text, int bytes) : p (text), end (text + bytes) {}

        bool isSafe()
        {
            while (p != end)
            {
                if (*p == '&')
                {
                    if (! entity())
                        return false;
                }
                else if (*p == '<')
                {
                    if (! markup())
                        return false;
                }
                else
                {
                    ++p;
                }
            }
            return true;
        }

    private:
        bool startsWith (const char* prefix) const
        {
            const auto n = std::strlen (prefix);
            return (size_t) (end - p) >= n && std::memcmp (p, prefix, n) == 0;
        }

        // Moves just past the first `terminator`; false when none comes.
        bool skipPast (const char* terminator)
        {
            for (; p != end; ++p)
                if (startsWith (terminator))
                    return (p += std::strlen (terminator), true);
            return false;
        }

        // "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", or a reference to a character from
        // U+0001 to U+10FFFF ("&#233;", "&#xE9;").
        bool entity()
        {
            for (const char* name : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" })
                if (startsWith (name))
                    return (p += std::strlen (name), true);

            if (! startsWith ("&#"))
                return false;
            p += 2;
            const bool hex = p != end && (*p == 'x' || *p == 'X');
            p += hex ? 1 : 0;
            long code = 0;
            int digits = 0;
            for (; p != end && digits <= 8; ++p, ++digits)
            {
                const int d = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *p)
                                  : (*p >= '0' && *p <= '9' ? *p - '0' : -1);
                if (d < 0)
                    break;
                code = code * (hex ? 16 : 10) + d;
            }
            if (digits == 0 || digits > 8 || p == end || *p != ';' || code < 1 || code > 0x10ffff)
                return false;
            ++p;
            return true;
        }

        bool markup()
        {
            if (startsWith ("<!--"))
                return (p += 4, skipPast ("-->"));
            if (startsWith ("<![CDATA["))
                return (p += 9, skipPast ("]]>"));
            if (startsWith ("<!"))
                return false; // a document type or markup declaration
            if (startsWith ("<?"))
                return ! seenElement && (p += 2, skipPast ("?>"));
            if (startsWith ("</"))
            {
                depth = juce::jmax (0, depth - 1);
                return (p += 2, skipPast (">"));
            }
            seenElement = true;
            ++p;
            return tag();
        }

        static bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

        static bool isNameChar (char c)
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || c == '_' || c == '-' || c == ':' || c == '.';
        }

        void skipSpace()
        {
            while (p != end && isSpace (*p))
                ++p;
        }

        // A tag or attribute name, followed by something that cannot continue it.
        bool name()
        {
            const char* start = p;
            while (p != end && isNameChar (*p))
                ++p;
            return p != start && p != end && (unsigned char) *p < 0x80;
        }

        // A quoted attribute value with no '<' and only well-formed entities.
        bool quoted()
        {
            if (p == end || (*p != '"' && *p != '\''))
                return false;
            const char quote = *p++;
            while (p != end && *p != quote)
            {
                if (*p == '<')
                    return false;
                if (*p != '&')
                    ++p;
                else if (! entity())
                    return false;
            }
            return p != end && (++p, true);
        }

        // The rest of an opening tag, exactly as the parser reads one: a name, then
        // name="value" pairs, then '>' or "/>". Anything else is refused, because the parser
        // gives up on a tag at the first surprise and reads what follows as text.
        bool tag()
        {
            if (! name())
                return false;
            for (;;)
            {
                skipSpace();
                if (p == end)
                    return false;
                if (*p == '>')
                    return (++p, ++depth <= maxDepth);
                if (*p == '/')
                    return ++p != end && *p++ == '>';
                if (! name())
                    return false;
                skipSpace();
                if (p == end || *p++ != '=')
                    return false;
                skipSpace();
                if (! quoted())
                    return false;
            }
        }

        const char* p;
        const char* const end;
        int depth = 0;
        bool seenElement = false;
    };

    // No NUL byte (the parser and the UTF-8 check would both stop at one, leaving the rest
    // unchecked), valid UTF-8 throughout, and a safe document.
    bool isSafeToParse (const char* text, int bytes)
    {
        return bytes >= 0 && std::memchr (text, 0, (size_t) bytes) == nullptr
            && juce::CharPointer_UTF8::isValidString (text, bytes) && Scanner (text, bytes).isSafe();
    }
}

std::unique_ptr<juce::XmlElement> parseExternalXml (const juce::String& text)
{
    if (! isSafeToParse (text.toRawUTF8(), (int) text.getNumBytesAsUTF8()))
        return nullptr;
    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> parseStateEnvelope (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != envelopeMagic)
        return nullptr;

    // A length that runs past the data means the blob was cut short: it is refused rather
    // than half restored.
    const auto length = (juce::int64) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length <= 0 || length > (juce::int64) sizeInBytes - 8)
        return nullptr;

    if (! isSafeToParse (bytes + 8, (int) length))
        return nullptr;
    return juce::parseXML (juce::String::fromUTF8 (bytes + 8, (int) length));
}

std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.existsAsFile() || file.getSize() > maxFileBytes || ! file.loadFileAsData (data))
        return nullptr;
    return parseExternalXml (juce::String::createStringFromData (data.getData(), (int) data.getSize()));
}

} // namespace kelu
