// Interface settings: sanitising, the effective text scale, locked access and the per-user
// settings file that gives new instances the user's last choice.
#include "Numbers.h"
#include "PluginProcessor.h"

bool KeluAudioProcessor::persistUiDefaults = true;

namespace
{
    constexpr float defaultScale = 0.85f, minScale = 0.65f, maxScale = 1.5f;
    constexpr float defaultTextScale = 1.0f, minTextScale = 0.9f, maxTextScale = 1.5f;

    std::unique_ptr<juce::PropertiesFile> openUiDefaults()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Tarnwick Kelu";
        options.filenameSuffix = ".settings";
        options.folderName = "Tarnwick Audio";
        options.osxLibrarySubFolder = "Application Support";
        return std::make_unique<juce::PropertiesFile> (options);
    }
}

KeluAudioProcessor::UiSettings KeluAudioProcessor::UiSettings::sanitised() const
{
    UiSettings s = *this;
    s.scale = juce::jlimit (minScale, maxScale, std::isfinite (scale) ? scale : defaultScale);
    s.textScale = juce::jlimit (minTextScale, maxTextScale, std::isfinite (textScale) ? textScale : defaultTextScale);
    return s;
}

float KeluAudioProcessor::effectiveTextScale (const UiSettings& settings)
{
    const float t = juce::jlimit (minTextScale, maxTextScale,
                                  std::isfinite (settings.textScale) ? settings.textScale : defaultTextScale);
    float f = 1.0f;
    if (settings.reverseLink)
    {
        // Smaller windows get larger text: (1 / scale)^1.6.
        const float s = std::isfinite (settings.scale) ? settings.scale : defaultScale;
        f = std::pow (1.0f / juce::jlimit (minScale, maxScale, s), 1.6f);
    }
    return juce::jlimit (0.8f, 1.7f, t * f);
}

KeluAudioProcessor::UiSettings KeluAudioProcessor::getUiSettings() const
{
    const juce::SpinLock::ScopedLockType lock (uiLock);
    return uiSettings;
}

void KeluAudioProcessor::setUiSettings (const UiSettings& settings, bool persist)
{
    const auto s = settings.sanitised();
    {
        const juce::SpinLock::ScopedLockType lock (uiLock);
        uiSettings = s;
    }

    if (persist && persistUiDefaults)
    {
        auto file = openUiDefaults();
        file->setValue ("uiSize", (double) s.scale);
        file->setValue ("uiText", (double) s.textScale);
        file->setValue ("uiReverseLink", s.reverseLink);
        file->saveIfNeeded();
    }
}

void KeluAudioProcessor::loadUiDefaults()
{
    if (! persistUiDefaults)
        return;

    auto file = openUiDefaults();
    UiSettings s;
    // The framework's own number readers overflow on long digit runs; the file is outside text.
    const auto number = [&file] (const char* key, float fallback) {
        return file->containsKey (key) ? (float) kelu::parseNumber (file->getValue (key)) : fallback;
    };
    s.scale = number ("uiSize", defaultScale);
    s.textScale = number ("uiText", defaultTextScale);
    if (file->containsKey ("uiReverseLink"))
    {
        const auto text = file->getValue ("uiReverseLink").trim();
        s.reverseLink = text.equalsIgnoreCase ("true") || kelu::parseNumber (text) != 0.0;
    }
    file.reset();

    s = s.sanitised();
    const juce::SpinLock::ScopedLockType lock (uiLock);
    uiSettings = s;
}
