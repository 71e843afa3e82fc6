// Parsing XML that comes from outside (host projects, preset files) without handing the
// framework's parser text it cannot take safely (see XmlGuard.h): such text is refused.
#pragma once

#include <juce_core/juce_core.h>

namespace kelu
{

// The element, or null when the text is refused or not XML.
std::unique_ptr<juce::XmlElement> parseExternalXml (const juce::String& text);

// The document of a state blob in the framework's envelope (a magic number, the text's length,
// then the text), or null when the envelope is broken or cut short or the text is refused or
// not XML.
std::unique_ptr<juce::XmlElement> parseStateEnvelope (const void* data, int sizeInBytes);

// The document of a file, or null (also for a file over a megabyte or one that is not a regular
// file: a FIFO or a device is never waited on or read).
std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file);

} // namespace kelu
