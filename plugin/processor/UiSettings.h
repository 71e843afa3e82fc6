// Interface settings (window scale, text scale, the reverse link of text to window size) and
// their store: a copy guarded by a spin lock, and the per-user file that gives new instances
// the user's last choice.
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

// The settings of one processor. Any thread may read and write them; the file is touched only
// when asked.
class UiSettingsStore
{
public:
    UiSettings get() const;
    void set (const UiSettings& settings); // sanitised first
    void loadFromFile();                   // the user's last choice, when the file has one
    static void saveToFile (const UiSettings& settings);

private:
    mutable juce::SpinLock lock;
    UiSettings settings;
};

} // namespace kelu
