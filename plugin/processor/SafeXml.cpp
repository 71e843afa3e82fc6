// Guarded XML parsing: outside text reaches the framework's parser only when `isSafeXmlText`
// accepts it, so a hostile host state or preset file is refused rather than parsed.
#include "SafeXml.h"
#include "RegularFile.h"
#include "XmlGuard.h"

#include <cstring>

namespace kelu
{

namespace
{
    constexpr juce::uint32 envelopeMagic = 0x21324356; // the framework's binary XML envelope
}

std::unique_ptr<juce::XmlElement> parseExternalXml (const juce::String& text)
{
    // The bytes as stored, not as re-encoded: the parser reads the stored ones.
    const auto* raw = text.toRawUTF8();
    if (! isSafeXmlText (raw, std::strlen (raw)))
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

    if (! isSafeXmlText (bytes + 8, (std::size_t) length))
        return nullptr;
    return juce::parseXML (juce::String::fromUTF8 (bytes + 8, (int) length));
}

std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file)
{
    // A preset file is a few kilobytes; a larger one, or anything but a regular file, is refused.
    juce::MemoryBlock data;
    if (! readRegularFile (file, maxXmlBytes, data))
        return nullptr;
    return parseExternalXml (juce::String::createStringFromData (data.getData(), (int) data.getSize()));
}

} // namespace kelu
