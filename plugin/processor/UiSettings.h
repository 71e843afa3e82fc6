// Interface settings (window scale, text scale, the reverse link of text to window size) and
// their stores: a copy guarded by a spin lock, and the place where they outlive an instance
// (the per-user file that gives new instances the user's last choice, or memory).
#pragma once

#include <juce_core/juce_core.h>

namespace kelu
{

struct UiSettings
{
    float scale = 0.85f;
    float textScale = 1.0f;
    bool reverseLink = true;

    UiSettings sanitised() const;
};

// The text scale the editor uses for these settings: the chosen text size, grown for smaller
// windows while the reverse link is on.
float effectiveTextScale (const UiSettings& settings);

// The settings of one processor. Any thread may read and write them.
class UiSettingsStore
{
public:
    UiSettings get() const;
    void set (const UiSettings& settings); // sanitised first

private:
    mutable juce::SpinLock lock;
    UiSettings settings;
};

// Where the settings outlive a processor and reach the next one. Read when a processor is made,
// written when the user makes a choice; the processor is handed one and keeps a reference.
class UiSettingsFile
{
public:
    virtual ~UiSettingsFile() = default;
    virtual UiSettings load() const = 0; // the kept choice, as far as there is one; defaults for the rest
    virtual void save (const UiSettings& settings) = 0;

    // The per-user file "Tarnwick Kelu.settings" in "Tarnwick Audio", shared by every instance.
    static UiSettingsFile& user();
};

// Settings kept in memory only, by any thread: for tools and tests, which leave the user's file
// alone.
class UiSettingsInMemory : public UiSettingsFile
{
public:
    UiSettings load() const override { return kept.get(); }
    void save (const UiSettings& settings) override { kept.set (settings); }

private:
    UiSettingsStore kept;
};

} // namespace kelu
