// Builds the 50 parameters from the parameter table, and takes the real-time snapshot.
#include "PluginProcessor.h"
#include "SteppedParameter.h"

#include <cmath>

namespace
{
// Toggles and choices return from inside the switch, so only real rows reach the range code below
// it.
std::unique_ptr<juce::RangedAudioParameter> makeParameter (const kelu::ParameterDef& row)
{
    const juce::ParameterID id { row.id, row.version };
    switch (row.kind)
    {
        case kelu::Kind::toggle:
            return kelu::SteppedParameter::makeSwitch (id, row.name, row.defaultValue >= 0.5f);
        case kelu::Kind::choice:
            // Splitting at "|" turns "Velvet|Amber|Haze" into items 0 to 2; the default is an item
            // index, stored as a float in the row.
            return std::make_unique<kelu::SteppedParameter> (id, row.name,
                                                             juce::StringArray::fromTokens (row.choices, "|", ""),
                                                             (int) row.defaultValue, false);
        case kelu::Kind::real:
            break;
    }

    // Values snap to steps of 0.01 counted from the row's minimum.
    juce::NormalisableRange<float> range { row.min, row.max, 0.01f, row.skew };
    if (row.unit == nullptr)
        return std::make_unique<juce::AudioParameterFloat> (id, row.name, range, row.defaultValue);
    return std::make_unique<juce::AudioParameterFloat> (id, row.name, range, row.defaultValue,
                                                        juce::AudioParameterFloatAttributes().withLabel (row.unit));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout KeluAudioProcessor::createLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> params;
    for (const auto& row : kelu::parameterTable)
        params.push_back (makeParameter (row));
    // The layout moves the pointers out of the vector and owns the parameters from then on.
    return { params.begin(), params.end() };
}

kelu::Parameters KeluAudioProcessor::parameters() const
{
    kelu::Parameters p;
    // Each value is loaded on its own, so a snapshot taken during a preset change can mix old and
    // new values. Palette (7) matches no member and is passed over.
    for (int k = 0; k < numParameters; ++k)
        kelu::setRealValue (p, k, rawValues[(size_t) k]->load (std::memory_order_relaxed));
    return p;
}
