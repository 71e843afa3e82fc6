// A forward scan of outside XML that follows the framework parser's reading of the text and
// refuses whatever that parser cannot take safely:
// - bytes that are not strict UTF-8, or a NUL: its decoder turns overlong forms into '<', '>'
//   or '&' that a byte scan would miss, and it reads past the end of text that ends inside a
//   multi-byte sequence or (in some escapes) past a NUL;
// - a document type declaration, or an entity other than the five predefined ones and
//   character references: its entity expansion can run away, and an unknown entity makes it
//   skip to the next ';', past quotes and tags;
// - a processing instruction after the prolog: one followed by text inside an element sends
//   it into an endless loop;
// - a tag that is not a name, name="value" pairs and '>' or "/>": at the first surprise it
//   reads the rest of the tag as text, which any looser scan would see differently;
// - deep nesting: the parser, the element tree and the value tree all recurse once per level.
#include "XmlGuard.h"

#include <cstring>
#include <initializer_list>

namespace kelu
{

namespace
{

    // Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no NUL.
    bool isStrictUtf8 (const unsigned char* s, std::size_t n)
    {
        for (std::size_t i = 0; i < n;)
        {
            const unsigned lead = s[i];
            if (lead < 0x80)
            {
                if (lead == 0)
                    return false;
                ++i;
                continue;
            }

            std::size_t extra;
            unsigned code, least;
            if ((lead & 0xe0) == 0xc0)
            {
                extra = 1;
                code = lead & 0x1f;
                least = 0x80;
            }
            else if ((lead & 0xf0) == 0xe0)
            {
                extra = 2;
                code = lead & 0x0f;
                least = 0x800;
            }
            else if ((lead & 0xf8) == 0xf0)
            {
                extra = 3;
                code = lead & 0x07;
                least = 0x10000;
            }
            else
                return false;

            if (n - i <= extra)
                return false;
            for (std::size_t k = 1; k <= extra; ++k)
            {
                if ((s[i + k] & 0xc0) != 0x80)
                    return false;
                code = (code << 6) | (s[i + k] & 0x3f);
            }
            if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
                return false;
            i += extra + 1;
        }
        return true;
    }

    class Scanner
    {
    public:
        Scanner (const char* text, std::size_t bytes) : p (text), end (text + bytes) {}

        bool isSafe()
        {
            while (p != end)
            {
                if (*p == '<')
                {
                    if (! markup())
                        return false;
                    continue;
                }

                if (! inText && ! isSpace (*p) && ! startText())
                    return false;
                if (*p != '&')
                    ++p;
                else if (! reference())
                    return false;
            }
            return true;
        }

    private:
        bool startsWith (const char* prefix) const
        {
            const auto n = std::strlen (prefix);
            return (std::size_t) (end - p) >= n && std::memcmp (p, prefix, n) == 0;
        }

        // Moves just past the first `terminator`; false when none comes.
        bool skipPast (const char* terminator)
        {
            for (; p != end; ++p)
                if (startsWith (terminator))
                    return (p += std::strlen (terminator), true);
            return false;
        }

        // "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", or a reference to a code point from U+0001
        // to U+10FFFF ("&#233;", "&#xE9;"). Surrogates are let through: the framework's writer
        // escapes a lone one in a name that way, and it decodes to a whole three-byte sequence.
        bool reference()
        {
            if (++references > maxXmlReferences)
                return false;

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
                int d = -1;
                if (*p >= '0' && *p <= '9')
                    d = *p - '0';
                else if (hex && ((*p | 0x20) >= 'a' && (*p | 0x20) <= 'f'))
                    d = (*p | 0x20) - 'a' + 10;
                if (d < 0)
                    break;
                code = code * (hex ? 16 : 10) + d;
            }
            if (digits == 0 || digits > 8 || p == end || *p != ';')
                return false;
            ++p;
            return code >= 1 && code <= 0x10ffff;
        }

        // Text between tags becomes a node of its own, and so does each CDATA section: both count
        // as elements. A comment does not end a run of text.
        bool startText()
        {
            inText = true;
            return ++elements <= maxXmlElements;
        }

        bool markup()
        {
            if (startsWith ("<!--"))
                return (p += 4, skipPast ("-->"));
            inText = false;
            if (startsWith ("<![CDATA["))
                return (p += 9, ++elements <= maxXmlElements && skipPast ("]]>"));
            if (startsWith ("<!"))
                return false; // a document type or markup declaration
            if (startsWith ("<?"))
                return elements == 0 && (p += 2, skipPast ("?>"));
            if (startsWith ("</"))
            {
                depth = depth > 0 ? depth - 1 : 0;
                return (p += 2, skipPast (">"));
            }
            ++p;
            return ++elements <= maxXmlElements && tag();
        }

        static bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

        // The parser's name characters, less ':': a prefixed attribute such as "base64:x" makes
        // the value tree decode its value into a block of any size the text asks for.
        static bool isNameChar (char c)
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                   || c == '_' || c == '-' || c == '.';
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

        // A quoted attribute value with no '<' and only well-formed references.
        bool quoted()
        {
            if (p == end || (*p != '"' && *p != '\''))
                return false;
            const char quote = *p++;
            const char* start = p;
            while (p != end && *p != quote)
            {
                if (*p == '<' || (std::size_t) (p - start) > maxXmlValueBytes)
                    return false;
                if (*p != '&')
                    ++p;
                else if (! reference())
                    return false;
            }
            return p != end && (++p, true);
        }

        // The rest of an opening tag, exactly as the parser reads one.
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
                    return (++p, ++depth <= maxXmlDepth);
                if (*p == '/')
                    return ++p != end && *p++ == '>';
                if (++attributes > maxXmlAttributes || ! name())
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
        int depth = 0, elements = 0, attributes = 0, references = 0;
        bool inText = false;
    };

} // namespace

bool isSafeXmlText (const char* text, std::size_t bytes)
{
    return text != nullptr && bytes <= maxXmlBytes
           && isStrictUtf8 (reinterpret_cast<const unsigned char*> (text), bytes)
           && Scanner (text, bytes).isSafe();
}

} // namespace kelu
