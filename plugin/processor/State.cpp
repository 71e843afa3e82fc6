// Saved state: "KELU_STATE" XML in JUCE's binary envelope, with the parameters, the current
// preset, the user preset reference, the compare slots and the interface settings.
#include "FactoryPresets.h"
#include "Numbers.h"
#include "PluginProcessor.h"
#include "SafeXml.h"

#include <cmath>

namespace
{
    constexpr int schema = 4;
    const juce::Identifier stateType { "KELU_STATE" }; // the parameter tree's type
    const juce::Identifier soundType { "KELU_SOUND" };

    int clampPreset (int index) { return juce::jlimit (0, kelu::numFactoryPresets - 1, index); }

    // A user preset name longer than a legal file name cannot name one of our files.
    constexpr int maxUserPresetName = 128;

    // A compare slot as the plug-in uses it: the sound parameters that hold finite numbers, and
    // its slot number. Anything else a foreign state carries is left out, so that whatever the
    // plug-in writes back stays small and loads again.
    juce::ValueTree cleanSlot (const juce::ValueTree& stored, int slot)
    {
        juce::ValueTree sound (soundType);
        for (int k = 0; k < numParameters; ++k)
        {
            const auto* value = kelu::isSoundParameter (k) ? stored.getPropertyPointer (ids[k]) : nullptr;
            if (value == nullptr)
                continue;
            const double v = kelu::toNumber (*value);
            if (std::isfinite (v))
                sound.setProperty (ids[k], v, nullptr);
        }
        sound.setProperty ("slot", slot, nullptr);
        return sound;
    }
}

void KeluAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock lock (hostLock);
    auto state = apvts.copyState();
    state.setProperty ("schema", schema, nullptr);
    state.setProperty ("factoryPreset", currentProgram.load(), nullptr);
    state.setProperty ("userPreset", userPresetActive ? userPresetName : juce::String(), nullptr);
    state.setProperty ("abActive", activeSlot, nullptr);

    for (int slot = 0; slot < 2; ++slot)
    {
        if (slots[slot].isValid())
        {
            auto copy = slots[slot].createCopy();
            copy.setProperty ("slot", slot, nullptr);
            state.appendChild (copy, nullptr);
        }
    }

    const auto ui = getUiSettings();
    state.setProperty ("uiSize", (double) ui.scale, nullptr);
    state.setProperty ("uiText", (double) ui.textScale, nullptr);
    state.setProperty ("uiReverseLink", ui.reverseLink, nullptr);

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void KeluAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = kelu::parseStateEnvelope (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (stateType.toString()))
        return;

    const auto stored = juce::ValueTree::fromXml (*xml);
    if (! stored.isValid())
        return;

    const juce::ScopedLock lock (hostLock);
    pendingProgram.store (-1); // a program asked for before this state is void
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
        UiSettings ui;
        ui.scale = (float) kelu::toNumber (stored.getProperty ("uiSize", 0.85));
        ui.textScale = (float) kelu::toNumber (stored.getProperty ("uiText", 1.0));
        ui.reverseLink = stored.getProperty ("uiReverseLink", true);
        setUiSettings (ui, false);
    }

    const int preset = clampPreset (stored.getProperty ("factoryPreset", 0));
    restored.setProperty ("factoryPreset", preset, nullptr);
    currentProgram.exchange (preset);

    for (int i = restored.getNumChildren(); --i >= 0;)
        if (restored.getChild (i).hasType (soundType))
            restored.removeChild (i, nullptr);

    slots[0] = slots[1] = juce::ValueTree();
    activeSlot = (int) stored.getProperty ("abActive", 0) > 0 ? 1 : 0;
    for (const auto& child : stored)
    {
        if (! child.hasType (soundType))
            continue;
        const int slot = child.getProperty ("slot", -1);
        if (slot == 0 || slot == 1)
            slots[slot] = cleanSlot (child, slot);
    }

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
    userPresetActive = false;
    userPresetName.clear();
    const auto name = stored.getProperty ("userPreset").toString();
    if (name.isNotEmpty() && name.length() <= maxUserPresetName)
    {
        const auto file = userPresetFolder().getChildFile (juce::File::createLegalFileName (name) + ".kelupreset");
        const auto presetXml = kelu::parseXmlFile (file);
        if (presetXml != nullptr && presetXml->hasTagName (soundType))
        {
            userPresetActive = true;
            userPresetName = name;
            for (int k = 0; k < numParameters; ++k)
            {
                auto* param = apvts.getParameter (ids[k]);
                const float fallback = param != nullptr ? param->convertFrom0to1 (param->getDefaultValue()) : 0.0f;
                const auto stored = (float) kelu::parseNumber (presetXml->getStringAttribute (ids[k], "nan"));
                userPresetValues[(size_t) k] = std::isfinite (stored) ? stored : fallback;
            }
        }
    }
}
