// Parameter ids and values as command lines give them, checked against the plug-in's own layout.
#include "ParameterText.h"

#include <cmath>

#include "Numbers.h"
#include "PluginProcessor.h"

namespace kelu::render
{

// Built on the first call and kept for the rest of the process: the instance is never deleted, so
// its destructor does not run at exit. Callers share it, and choosePreset applies presets to it,
// so its current values change while ids and ranges stay put.
KeluAudioProcessor& layout()
{
    static kelu::UiSettingsInMemory settings;
    static KeluAudioProcessor* instance = new KeluAudioProcessor (settings);
    return *instance;
}

// The match is case-sensitive. The result also indexes the hosted plug-in's parameter list, so
// both must keep the same order.
int parameterIndex (const juce::String& id)
{
    for (int k = 0; k < numParameters; ++k)
        if (id == ids[k])
            return k;
    return -1;
}

juce::String describeRange (juce::RangedAudioParameter& p)
{
    auto* stepped = dynamic_cast<kelu::SteppedParameter*> (&p);
    if (stepped != nullptr && stepped->isBoolean())
        return "on or off (1 or 0)";
    // With three items the numbers offered are 0 to 2.
    if (stepped != nullptr)
        return "one of " + stepped->items.joinIntoString (", ") + " (or 0 to " + juce::String (stepped->items.size() - 1) + ")";
    const auto& r = p.getNormalisableRange();
    return juce::String (r.start) + " to " + juce::String (r.end) + (p.getLabel().isEmpty() ? "" : " " + p.getLabel());
}

// The real value of `text` for parameter k, or a failure naming the id.
std::optional<float> parseParameterValue (int k, const juce::String& text, juce::String& error)
{
    auto& p = *layout().apvts.getParameter (ids[k]);
    const auto t = text.trim();

    auto* stepped = dynamic_cast<kelu::SteppedParameter*> (&p);
    // Names are tried before numbers, so an item whose name is itself a number is matched by name;
    // the value is its position.
    if (stepped != nullptr && ! stepped->isBoolean())
        for (int i = 0; i < stepped->items.size(); ++i)
            if (t.equalsIgnoreCase (stepped->items[i]))
                return (float) i;
    if (stepped != nullptr && stepped->isBoolean())
    {
        if (t.equalsIgnoreCase ("on") || t.equalsIgnoreCase ("true"))
            return 1.0f;
        if (t.equalsIgnoreCase ("off") || t.equalsIgnoreCase ("false"))
            return 0.0f;
    }

    const auto number = kelu::parseWholeNumber (t);
    if (! number)
    {
        error = "value '" + text + "' for " + ids[k] + (stepped != nullptr ? " is out of range: " : " is not a number: give ")
                + describeRange (p);
        return std::nullopt;
    }
    const auto v = (float) *number;
    const auto& r = p.getNormalisableRange();
    // Only float parameters take fractions: for a choice or switch 1.5 is refused, since its floor
    // is 1. Both range ends are allowed.
    const bool whole = dynamic_cast<juce::AudioParameterFloat*> (&p) != nullptr || v == std::floor (v);
    if (! std::isfinite (v) || v < r.start || v > r.end || ! whole)
    {
        error = "value '" + text + "' for " + ids[k] + " is out of range: " + describeRange (p);
        return std::nullopt;
    }
    return v;
}

} // namespace kelu::render
