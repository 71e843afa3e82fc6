// Switches and choices that hold only their legal values: a host that sets a normalised value
// between two items reads back the item that value selects, so what the host shows, what the
// engine hears and what a saved state holds never disagree.
#pragma once

#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

namespace kelu
{

class SteppedParameter : public juce::RangedAudioParameter
{
public:
    // A choice of `items` (index 0 .. size - 1), or with `isSwitch` an off/on switch.
    SteppedParameter (const juce::ParameterID& id, const juce::String& name, const juce::StringArray& items,
                      int defaultIndex, bool isSwitch);

    static std::unique_ptr<SteppedParameter> makeSwitch (const juce::ParameterID& id, const juce::String& name,
                                                         bool defaultOn);

    int getIndex() const noexcept;

    // True once after a new value between two items was set: the host still shows that value,
    // and should be told the item it selected. Any thread; lock-free.
    bool takeSnapped() noexcept { return snapped.exchange (false, std::memory_order_acq_rel); }

    const juce::StringArray items;

    float getValue() const override { return value.load (std::memory_order_relaxed); }
    void setValue (float newValue) override;
    float getDefaultValue() const override { return defaultValue; }
    int getNumSteps() const override { return items.size(); }
    bool isDiscrete() const override { return true; }
    bool isBoolean() const override { return switchLike; }
    juce::String getText (float normalised, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

private:
    float legalValue (float normalised) const noexcept;

    const bool switchLike;
    const juce::NormalisableRange<float> range;
    const float defaultValue;
    std::atomic<float> value;
    std::atomic<float> offItem { -1.0f }; // the last value between items a caller set
    std::atomic<bool> snapped { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SteppedParameter)
};

} // namespace kelu
