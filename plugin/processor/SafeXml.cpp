// Guarded XML parsing. The framework's parser is only handed text it can take safely:
// - valid UTF-8 (it reads past the end of text that ends inside a multi-byte sequence);
// - no document type declaration, and no entity other than the five predefined ones and
//   character references (its entity expansion can run away, and an unknown entity makes it
//   skip to the next ';', past quotes and tags);
// - no processing instruction after the prolog (one followed by text inside an element sends
//   the parser into an endless loop), and no '<' inside a tag;
// - elements nested no deeper than this plug-in's documents could ever be (the parser, the
//   element tree and the value tree all recurse once per level, so deep nesting overflows
//   the stack).
// Nothing this plug-in writes is refused.
#include "SafeXml.h"

#include <cctype>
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

        // "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&#123;" or "&#x1F;".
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
            int digits = 0;
            for (; p != end && (hex ? std::isxdigit ((unsigned char) *p) : std::isdigit ((unsigned char) *p)); ++p)
                ++digits;
            if (digits == 0 || digits > 8 || p == end || *p != ';')
                return false;
            ++p;
            return true;
        }

        bool markup()
        {
            if (startsWith ("<!--"))
                return skipPast ("-->");
            if (startsWith ("<![CDATA["))
                return skipPast ("]]>");
            if (startsWith ("<!"))
                return false; // a document type or markup declaration
            if (startsWith ("<?"))
                return ! seenElement && skipPast ("?>");
            if (startsWith ("</"))
            {
                depth = juce::jmax (0, depth - 1);
                return skipPast (">");
            }
            return tag();
        }

        // An opening tag up to its '>', skipping quoted values; "/>" closes it at once.
        bool tag()
        {
            seenElement = true;
            char quote = 0;
            for (++p; p != end; ++p)
            {
                if (*p == '<')
                    return false;
                if (*p == '&' && quote != 0)
                {
                    if (! entity())
                        return false;
                    --p;
                }
                else if (quote != 0)
                    quote = (*p == quote) ? 0 : quote;
                else if (*p == '"' || *p == '\'')
                    quote = *p;
                else if (*p == '>')
                    break;
            }
            if (p == end)
                return false;

            const bool selfClosing = p[-1] == '/';
            ++p;
            return selfClosing || ++depth <= maxDepth;
        }

        const char* p;
        const char* const end;
        int depth = 0;
        bool seenElement = false;
    };

    bool isSafeToParse (const char* text, int bytes)
    {
        return juce::CharPointer_UTF8::isValidString (text, bytes) && Scanner (text, bytes).isSafe();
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
