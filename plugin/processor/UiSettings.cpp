// Interface settings: sanitising, the effective text scale, locked access and the settings file.
#include "UiSettings.h"

#include <juce_data_structures/juce_data_structures.h>

#include "Numbers.h"

namespace kelu
{

namespace
{
    constexpr float defaultScale = 0.85f, minScale = 0.65f, maxScale = 1.5f;
    constexpr float defaultTextScale = 1.0f, minTextScale = 0.9f, maxTextScale = 1.5f;

    std::unique_ptr<juce::PropertiesFile> openFile()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Tarnwick Kelu";
        options.filenameSuffix = ".settings";
        options.folderName = "Tarnwick Audio";
        options.osxLibrarySubFolder = "Application Support";
        return std::make_unique<juce::PropertiesFile> (options);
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

void UiSettingsStore::saveToFile (const UiSettings& s)
{
    auto file = openFile();
    file->setValue ("uiSize", (double) s.scale);
    file->setValue ("uiText", (double) s.textScale);
    file->setValue ("uiReverseLink", s.reverseLink);
    file->saveIfNeeded();
}

void UiSettingsStore::loadFromFile()
{
    auto file = openFile();
    UiSettings s;
    // The framework's own number readers overflow on long digit runs; the file is outside text.
    const auto number = [&file] (const char* key, float fallback) {
        return file->containsKey (key) ? (float) parseNumber (file->getValue (key)) : fallback;
    };
    s.scale = number ("uiSize", defaultScale);
    s.textScale = number ("uiText", defaultTextScale);
    if (file->containsKey ("uiReverseLink"))
    {
        const auto text = file->getValue ("uiReverseLink").trim();
        s.reverseLink = text.equalsIgnoreCase ("true") || parseNumber (text) != 0.0;
    }
    file.reset();
    set (s);
}

} // namespace kelu
