// Builds the 50 parameters from the tables, and takes the real-time snapshot.
#include "PluginProcessor.h"
#include "SteppedParameter.h"

#include <cmath>

namespace
{
    std::unique_ptr<juce::RangedAudioParameter> makeChoice (const char* id, int version, const char* name,
                                                            const char* choices, float defaultIndex)
    {
        return std::make_unique<kelu::SteppedParameter> (juce::ParameterID { id, version }, name,
                                                         juce::StringArray::fromTokens (choices, "|", ""),
                                                         (int) defaultIndex, false);
    }

    std::unique_ptr<juce::RangedAudioParameter> makeFloat (const char* id, int version, const char* name,
                                                           float min, float max, float skew,
                                                           float defaultValue, const char* unit)
    {
        juce::NormalisableRange<float> range { min, max, 0.01f, skew };
        if (unit == nullptr)
            return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, version }, name,
                                                                range, defaultValue);

        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, version }, name, range,
                                                            defaultValue,
                                                            juce::AudioParameterFloatAttributes().withLabel (unit));
    }

    std::unique_ptr<juce::RangedAudioParameter> makePlain (const kelu::PlainParameterDef& def)
    {
        const char* id = ids[def.index];
        if (def.isBool)
            return kelu::SteppedParameter::makeSwitch (juce::ParameterID { id, def.version }, def.name,
                                                       def.defaultValue >= 0.5f);
        if (def.choices != nullptr)
            return makeChoice (id, def.version, def.name, def.choices, def.defaultValue);
        return makeFloat (id, def.version, def.name, def.min, def.max, 1.0f, def.defaultValue, nullptr);
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout KeluAudioProcessor::createLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> params;

    for (const auto& def : kelu::plainParameters)
        if (def.index < kelu::firstDetailIndex)
            params.push_back (makePlain (def));

    for (const auto& row : kelu::detailControls)
        params.push_back (makeFloat (row.id, 2, row.name, row.min, row.max, row.skew, row.defaultValue, row.unit));

    for (const auto& def : kelu::plainParameters)
        if (def.index >= kelu::firstDetailIndex)
            params.push_back (makePlain (def));

    for (const auto& row : kelu::extraControls)
        params.push_back (row.choices != nullptr
                              ? makeChoice (row.id, 4, row.name, row.choices, row.defaultValue)
                              : makeFloat (row.id, 4, row.name, row.min, row.max, row.skew, row.defaultValue, row.unit));

    jassert (params.size() == (size_t) numParameters);
    return { params.begin(), params.end() };
}

kelu::Parameters KeluAudioProcessor::parameters() const
{
    kelu::Parameters p;
    const auto raw = [this] (int index) { return rawValues[(size_t) index]->load (std::memory_order_relaxed); };

    for (const auto& field : kelu::snapshotFloats)
        p.*field.member = raw (field.index);
    for (int i = 0; i < kelu::numDetailControls; ++i)
        p.*kelu::detailMembers[i] = raw (kelu::firstDetailIndex + i);
    for (const auto& field : kelu::snapshotInts)
    {
        const float v = raw (field.index);
        p.*field.member = std::isfinite (v) ? (int) v : 0; // truncation toward zero
    }
    for (const auto& field : kelu::snapshotBools)
        p.*field.member = raw (field.index) >= 0.5f;

    return p;
}
