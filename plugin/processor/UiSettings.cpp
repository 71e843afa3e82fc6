// Interface settings: sanitising, the effective text scale, locked access and the settings file.
#include "UiSettings.h"

#include <juce_data_structures/juce_data_structures.h>

#include "Numbers.h"
#include "RegularFile.h"
#include "SafeXml.h"

namespace kelu
{

namespace
{
    constexpr float defaultScale = 0.85f, minScale = 0.65f, maxScale = 1.5f;
    constexpr float defaultTextScale = 1.0f, minTextScale = 0.9f, maxTextScale = 1.5f;

    // The file holds three values in a few hundred bytes; anything past this is not ours to read.
    constexpr std::size_t maxFileBytes = 64 * 1024;

    const juce::Identifier fileTag { "PROPERTIES" }, valueTag { "VALUE" };

    // The per-user file, where the framework's properties file keeps it for these options.
    juce::File settingsFile()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Tarnwick Kelu";
        options.filenameSuffix = ".settings";
        options.folderName = "Tarnwick Audio";
        options.osxLibrarySubFolder = "Application Support";
        return options.getDefaultFile();
    }
} // namespace

UiSettings UiSettings::sanitised() const
{
    UiSettings s = *this;
    s.scale = juce::jlimit (minScale, maxScale, std::isfinite (scale) ? scale : defaultScale);
    s.textScale = juce::jlimit (minTextScale, maxTextScale, std::isfinite (textScale) ? textScale : defaultTextScale);
    return s;
}

float effectiveTextScale (const UiSettings& settings)
{
    const float chosen = juce::jlimit (minTextScale, maxTextScale,
                                       std::isfinite (settings.textScale) ? settings.textScale : defaultTextScale);
    float growth = 1.0f;
    if (settings.reverseLink)
    {
        // Smaller windows get larger text: (1 / scale)^1.6.
        const float scale = std::isfinite (settings.scale) ? settings.scale : defaultScale;
        growth = std::pow (1.0f / juce::jlimit (minScale, maxScale, scale), 1.6f);
    }
    return juce::jlimit (0.8f, 1.7f, chosen * growth);
}

UiSettings UiSettingsStore::get() const
{
    const juce::SpinLock::ScopedLockType hold (lock);
    return settings;
}

void UiSettingsStore::set (const UiSettings& newSettings)
{
    const auto s = newSettings.sanitised();
    const juce::SpinLock::ScopedLockType hold (lock);
    settings = s;
}

// The file is written and read here rather than through the framework's properties file, whose
// reading is quadratic in the number of entries and has no size limit; the document is the one
// it writes, so files stay readable both ways.
namespace
{
    class UserFile : public UiSettingsFile
    {
    public:
        UiSettings load() const override;
        void save (const UiSettings& settings) override;
    };
} // namespace

UiSettingsFile& UiSettingsFile::user()
{
    static UserFile file;
    return file;
}

void UserFile::save (const UiSettings& s)
{
    juce::XmlElement document (fileTag);
    const auto add = [&document] (const char* key, const juce::var& value) {
        auto* e = document.createNewChildElement (valueTag);
        e->setAttribute ("name", key);
        e->setAttribute ("val", value.toString());
    };
    add ("uiSize", (double) s.scale);
    add ("uiText", (double) s.textScale);
    add ("uiReverseLink", s.reverseLink);

    const auto file = settingsFile();
    if (file.getParentDirectory().createDirectory())
        document.writeTo (file, {});
}

UiSettings UserFile::load() const
{
    UiSettings s;
    juce::MemoryBlock data;
    if (readRegularFile (settingsFile(), maxFileBytes, data))
    {
        const auto xml = parseExternalXml (data.toString());
        juce::String size, text, link;
        if (xml != nullptr && xml->hasTagName (fileTag.toString()))
        {
            // One pass; a key given twice takes its last value, as the framework's reader does.
            for (const auto* e : xml->getChildWithTagNameIterator (valueTag.toString()))
            {
                const auto key = e->getStringAttribute ("name");
                auto* target = key == "uiSize" ? &size : key == "uiText"      ? &text
                                                     : key == "uiReverseLink" ? &link
                                                                              : nullptr;
                if (target != nullptr)
                    *target = e->getStringAttribute ("val");
            }
        }
        // The framework's own number readers overflow on long digit runs; the file is outside text.
        if (size.isNotEmpty())
            s.scale = (float) parseNumber (size);
        if (text.isNotEmpty())
            s.textScale = (float) parseNumber (text);
        if (link.isNotEmpty())
        {
            const auto t = link.trim();
            s.reverseLink = t.equalsIgnoreCase ("true") || parseNumber (t) != 0.0;
        }
    }
    return s;
}

} // namespace kelu
