// Saved state: "KELU_STATE" XML in JUCE's binary envelope, with the parameters, the current
// preset, the user preset reference, the compare slots and the interface settings.
#include "FactoryPresets.h"
#include "Numbers.h"
#include "PluginProcessor.h"
#include "SafeXml.h"
#include "UserPresetFiles.h"

#include <cmath>

namespace
{
constexpr int schema = 4;
const juce::Identifier stateType { "KELU_STATE" }; // the parameter tree's type

// A user preset name longer than a legal file name cannot name one of our files.
constexpr int maxUserPresetName = 128;

// The document a state blob holds, or an invalid tree when the blob is refused.
juce::ValueTree readState (const void* data, int sizeInBytes)
{
    const auto xml = kelu::parseStateEnvelope (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (stateType.toString()))
        return {};
    return juce::ValueTree::fromXml (*xml);
}
} // namespace

bool KeluAudioProcessor::isAcceptedState (const void* data, int sizeInBytes)
{
    return readState (data, sizeInBytes).isValid();
}

void KeluAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock lock (hostLock);
    auto state = apvts.copyState();
    state.setProperty ("schema", schema, nullptr);
    state.setProperty ("factoryPreset", presetReference.program(), nullptr);
    state.setProperty ("userPreset", presetReference.isUserActive() ? presetReference.userName() : juce::String(),
                       nullptr);
    compareSlots.writeTo (state);

    const auto ui = uiSettings.get();
    state.setProperty ("uiSize", (double) ui.scale, nullptr);
    state.setProperty ("uiText", (double) ui.textScale, nullptr);
    state.setProperty ("uiReverseLink", ui.reverseLink, nullptr);

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void KeluAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto stored = readState (data, sizeInBytes);
    if (! stored.isValid())
        return;

    const juce::ScopedLock lock (hostLock);
    programRequest.drop(); // a program asked for before this state is void
    for (auto* stepped : steppedParameters)
        stepped->takeSnapped(); // and so is an item not yet announced

    auto restored = apvts.copyState();
    std::array<float, numParameters> values {};
    const int storedSchema = stored.getProperty ("schema", 1);

    // Every parameter of the current layout, from the document where it holds a finite value.
    for (int k = 0; k < numParameters; ++k)
    {
        auto* param = apvts.getParameter (ids[k]);
        if (param == nullptr)
            continue;

        auto child = restored.getChildWithProperty ("id", ids[k]);
        if (! child.isValid())
        {
            child = juce::ValueTree ("PARAM");
            child.setProperty ("id", ids[k], nullptr);
            restored.appendChild (child, nullptr);
        }

        const auto& range = param->getNormalisableRange();
        float value = param->convertFrom0to1 (param->getDefaultValue());
        if (storedSchema <= 2 && k == kelu::param::gainMatch)
            value = 0.0f; // gain match arrived later; older projects had none

        const auto source = stored.getChildWithProperty ("id", ids[k]);
        if (source.isValid() && source.hasProperty ("value"))
        {
            const auto v = (float) kelu::toNumber (source.getProperty ("value"));
            if (std::isfinite (v))
                value = range.snapToLegalValue (v);
        }
        child.setProperty ("value", value, nullptr);
        values[(size_t) k] = value;
    }
    restored.setProperty ("schema", schema, nullptr);

    if (stored.hasProperty ("uiSize"))
    {
        kelu::UiSettings ui;
        ui.scale = (float) kelu::toNumber (stored.getProperty ("uiSize", 0.85));
        ui.textScale = (float) kelu::toNumber (stored.getProperty ("uiText", 1.0));
        ui.reverseLink = stored.getProperty ("uiReverseLink", true);
        setUiSettings (ui, false);
    }

    const int preset = kelu::PresetReference::clampProgram (stored.getProperty ("factoryPreset", 0));
    restored.setProperty ("factoryPreset", preset, nullptr);
    presetReference.setProgram (preset);

    for (int i = restored.getNumChildren(); --i >= 0;)
        if (restored.getChild (i).hasType (kelu::soundType))
            restored.removeChild (i, nullptr);

    compareSlots.readFrom (stored);

    // A parameter whose real value already equals the restored one can still hold a normalised
    // value a hair away, which the tree would leave as it is; the host must read exactly what the
    // state stands for. Set before the tree is replaced, so that replacing it, which clears the
    // undo history under the tree's own lock, also clears what these changes recorded.
    for (int k = 0; k < numParameters; ++k)
    {
        if (auto* param = apvts.getParameter (ids[k]))
        {
            const float target = param->convertTo0to1 (values[(size_t) k]);
            if (param->getValue() != target)
                param->setValueNotifyingHost (target);
        }
    }
    apvts.replaceState (restored);

    // The user preset reference comes back only from a file that still exists.
    presetReference.clearUser();
    const auto name = stored.getProperty ("userPreset").toString();
    if (name.isNotEmpty() && name.length() <= maxUserPresetName)
    {
        const auto presetXml = kelu::parseXmlFile (kelu::userPresetFile (name));
        if (presetXml != nullptr && presetXml->hasTagName (kelu::soundType))
        {
            kelu::PresetReference::Values reference {};
            for (int k = 0; k < numParameters; ++k)
            {
                auto* param = apvts.getParameter (ids[(size_t) k]);
                const float fallback = param != nullptr ? param->convertFrom0to1 (param->getDefaultValue()) : 0.0f;
                const auto value = (float) kelu::parseNumber (presetXml->getStringAttribute (ids[(size_t) k], "nan"));
                reference[(size_t) k] = std::isfinite (value) ? value : fallback;
            }
            presetReference.setUser (name, reference);
        }
    }
}
