// What a host hears of a hosted plug-in's parameters, on whichever thread the plug-in tells it.
#pragma once

#include <mutex>
#include <utility>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

namespace kelutest
{

// Attach with addListener(); take() hands over the changes heard since the last take().
class HeardChanges : public juce::AudioProcessorListener
{
public:
    using Change = std::pair<int, float>; // parameter index, normalised value

    explicit HeardChanges (int numParametersToHear) : count (numParametersToHear) {}

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        if (index < count) // the wrapper's own program parameter comes after them
            changes.emplace_back (index, value);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<Change> take()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return std::exchange (changes, {});
    }

private:
    const int count;
    std::mutex mutex;
    std::vector<Change> changes;
};

} // namespace kelutest
