// Switches and choices that snap every value they are given to one of their items.
#include "SteppedParameter.h"

namespace kelu
{

SteppedParameter::SteppedParameter (const juce::ParameterID& id, const juce::String& parameterName,
                                    const juce::StringArray& itemsToUse, int defaultIndex, bool isSwitch)
    : juce::RangedAudioParameter (id, parameterName),
      items (itemsToUse),
      switchLike (isSwitch),
      range (0.0f, (float) juce::jmax (1, itemsToUse.size() - 1), 1.0f),
      defaultValue (range.convertTo0to1 ((float) juce::jlimit (0, juce::jmax (0, itemsToUse.size() - 1), defaultIndex))),
      value (defaultValue)
{
    jassert (items.size() >= 2);
}

std::unique_ptr<SteppedParameter> SteppedParameter::makeSwitch (const juce::ParameterID& id,
                                                                const juce::String& name, bool defaultOn)
{
    return std::make_unique<SteppedParameter> (id, name, juce::StringArray { "Off", "On" }, defaultOn ? 1 : 0, true);
}

float SteppedParameter::legalValue (float normalised) const noexcept
{
    // Non-finite input selects the first item; anything else the nearest one.
    const float v = std::isfinite (normalised) ? normalised : 0.0f;
    return range.convertTo0to1 (range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, v))));
}

int SteppedParameter::getIndex() const noexcept
{
    return juce::roundToInt (range.convertFrom0to1 (getValue()));
}

void SteppedParameter::setValue (float newValue)
{
    const float legal = legalValue (newValue);
    const float before = value.exchange (legal, std::memory_order_relaxed);

    // A host that keeps sending the same in-between value (an automation lane at rest, or an
    // LV2 host on every block) hears of the item once, not on every tick. A move to another
    // item makes the next in-between value news again; telling the host the item it already
    // selected does not.
    if (legal != newValue)
    {
        if (offItem.exchange (newValue, std::memory_order_relaxed) != newValue)
            snapped.store (true, std::memory_order_release);
    }
    else if (legal != before)
    {
        offItem.store (-1.0f, std::memory_order_relaxed);
    }
}

juce::String SteppedParameter::getText (float normalised, int maximumLength) const
{
    const int index = juce::roundToInt (range.convertFrom0to1 (legalValue (normalised)));
    return maximumLength > 0 ? items[index].substring (0, maximumLength) : items[index]; // 0: no limit
}

float SteppedParameter::getValueForText (const juce::String& text) const
{
    const auto t = text.trim();
    for (int i = 0; i < items.size(); ++i)
        if (t.equalsIgnoreCase (items[i]))
            return range.convertTo0to1 ((float) i);

    if (switchLike)
    {
        for (const auto* on : { "yes", "true" })
            if (t.equalsIgnoreCase (on))
                return 1.0f;
        for (const auto* off : { "no", "false" })
            if (t.equalsIgnoreCase (off))
                return 0.0f;
    }

    // An item number, as hosts type it into a generic editor.
    return legalValue (range.convertTo0to1 ((float) t.getIntValue()));
}

} // namespace kelu
