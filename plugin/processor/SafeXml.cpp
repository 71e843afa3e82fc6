// Guarded XML parsing: the framework's parser reads past the end of text that ends inside a
// multi-byte UTF-8 sequence, so every outside text is checked to be valid UTF-8 first.
#include "SafeXml.h"

namespace kelu
{

namespace
{
    constexpr juce::uint32 envelopeMagic = 0x21324356; // the framework's binary XML envelope
}

std::unique_ptr<juce::XmlElement> parseExternalXml (const juce::String& text)
{
    const auto* raw = text.toRawUTF8();
    const auto bytes = (int) text.getNumBytesAsUTF8();
    if (! juce::CharPointer_UTF8::isValidString (raw, bytes))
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

    if (! juce::CharPointer_UTF8::isValidString (bytes + 8, (int) length))
        return nullptr;
    return juce::parseXML (juce::String::fromUTF8 (bytes + 8, (int) length));
}

std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.existsAsFile() || ! file.loadFileAsData (data))
        return nullptr;
    return parseExternalXml (juce::String::createStringFromData (data.getData(), (int) data.getSize()));
}

} // namespace kelu
