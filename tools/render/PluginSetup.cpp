// Applying states, presets and parameter values to the hosted plug-in. Parameter ids, ranges
// and real-unit conversions come from the plug-in's own layout, compiled into this tool.
#include "PluginSetup.h"
#include "ParameterText.h"

#include <iostream>

#include "Numbers.h"
#include "PluginProcessor.h"
#include "RegularFile.h"
#include "SafeXml.h"
#include "XmlGuard.h"
#include "hosting/Vst3Host.h"

namespace kelu::render
{

namespace
{
    void setReal (juce::AudioPluginInstance& plugin, int k, float value)
    {
        auto& reference = *layout().apvts.getParameter (ids[k]);
        auto* hosted = plugin.getParameters()[k];
        hosted->beginChangeGesture();
        hosted->setValueNotifyingHost (reference.convertTo0to1 (value));
        hosted->endChangeGesture();
    }

    // As the plug-in applies a sound: stored values when finite, defaults for the rest.
    void applyUserPreset (juce::AudioPluginInstance& plugin, const juce::XmlElement& xml)
    {
        for (int k = 0; k < numParameters; ++k)
        {
            if (! kelu::isSoundParameter (k))
                continue;
            auto& reference = *layout().apvts.getParameter (ids[k]);
            float value = reference.convertFrom0to1 (reference.getDefaultValue());
            if (xml.hasAttribute (ids[k]))
            {
                const auto v = (float) kelu::parseNumber (xml.getStringAttribute (ids[k]));
                if (std::isfinite (v))
                    value = v;
            }
            setReal (plugin, k, value);
        }
    }

    // Chooses a program through the host and waits until the plug-in, which applies a host's
    // program change on its own message thread, has told the host every value the preset sets.
    bool choosePreset (juce::AudioPluginInstance& plugin, int index)
    {
        plugin.setCurrentProgram (index);
        auto& reference = layout();
        reference.applyPreset (index);
        const auto& hosted = plugin.getParameters();
        for (int attempt = 0; attempt < 200; ++attempt)
        {
            kelu::hosting::pumpMessages (10);
            bool arrived = true;
            for (int k = 0; k < numParameters && arrived; ++k)
                arrived = ! kelu::isPresetParameter (k)
                          || std::abs (hosted[k]->getValue() - reference.getParameters()[k]->getValue()) < 1.0e-6f;
            if (arrived)
            {
                // Values the plug-in reported from its own message thread are passed on to its
                // controller by the host's message loop a little later; let them go through
                // before anything is set on top of them.
                kelu::hosting::pumpMessages (100);
                return true;
            }
        }
        return false;
    }

    std::optional<Failure> applyFactoryPreset (juce::AudioPluginInstance& plugin, const juce::String& preset)
    {
        const int count = plugin.getNumPrograms();
        int index = -1;
        if (preset.containsOnly ("0123456789") && preset.isNotEmpty())
            index = preset.length() < 6 ? preset.getIntValue() : count;
        else
            for (int i = 0; i < count; ++i)
                if (plugin.getProgramName (i).equalsIgnoreCase (preset.trim()))
                    index = i;

        if (index < 0 || index >= count)
            return Failure { "unknown preset '" + preset + "' (see --list-presets)", 2 };
        // A host's program change that names the current program does nothing, and a new
        // instance starts on program 0 without its sound: go through another program first.
        if (plugin.getCurrentProgram() == index && ! choosePreset (plugin, (index + 1) % count))
            return Failure { "the plug-in did not apply the preset '" + preset + "'" };
        if (! choosePreset (plugin, index))
            return Failure { "the plug-in did not apply the preset '" + preset + "'" };
        return std::nullopt;
    }

    // The --set values, checked against the layout before anything is applied.
    std::optional<Failure> parseSets (const Options& options, std::vector<std::pair<int, float>>& values)
    {
        for (const auto& [id, text] : options.sets)
        {
            const int k = parameterIndex (id);
            if (k < 0 || k == kelu::param::palette)
                return Failure { "unknown parameter id '" + id + "' (see --list-parameters)", 2 };
            juce::String error;
            const auto v = parseParameterValue (k, text, error);
            if (! v)
                return Failure { error, 2 };
            values.emplace_back (k, *v);
        }
        return std::nullopt;
    }

    juce::File resolved (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }
} // namespace

std::optional<Failure> checkSettings (const Options& options)
{
    std::vector<std::pair<int, float>> values;
    if (auto failure = parseSets (options, values))
        return failure;
    if (options.preset.isNotEmpty() && ! options.preset.containsOnly ("0123456789")
        && ! KeluAudioProcessor::presetNames().contains (options.preset.trim(), true))
        return Failure { "unknown preset '" + options.preset + "' (see --list-presets)", 2 };
    juce::MemoryBlock data;
    if (options.state.isNotEmpty())
        if (auto failure = readState (resolved (options.state), data))
            return failure;
    if (options.userPreset.isNotEmpty())
        if (auto failure = readUserPreset (resolved (options.userPreset), nullptr))
            return failure;
    return std::nullopt;
}

std::optional<Failure> applySettings (juce::AudioPluginInstance& plugin, const Options& options)
{
    if (plugin.getParameters().size() < numParameters)
        return Failure { "the hosted plug-in is not KELU (it has " + juce::String (plugin.getParameters().size())
                         + " parameters)" };

    // Arguments are checked before anything is applied.
    std::vector<std::pair<int, float>> values;
    if (auto failure = parseSets (options, values))
        return failure;

    std::unique_ptr<juce::XmlElement> userPreset;
    if (options.userPreset.isNotEmpty())
        if (auto failure = readUserPreset (resolved (options.userPreset), &userPreset))
            return failure;

    if (options.state.isNotEmpty())
    {
        juce::MemoryBlock state;
        if (auto failure = readState (resolved (options.state), state))
            return failure;
        plugin.setStateInformation (state.getData(), (int) state.getSize());
    }

    if (options.preset.isNotEmpty())
        if (auto failure = applyFactoryPreset (plugin, options.preset))
            return failure;

    if (userPreset != nullptr)
        applyUserPreset (plugin, *userPreset);

    for (const auto& [k, v] : values)
        setReal (plugin, k, v);
    return std::nullopt;
}

std::optional<Failure> readUserPreset (const juce::File& file, std::unique_ptr<juce::XmlElement>* preset)
{
    juce::MemoryBlock data;
    juce::String why;
    if (! kelu::readRegularFile (file, kelu::maxXmlBytes, data, &why))
        return Failure { why == "does not exist" ? "no user preset file " + file.getFullPathName()
                                                 : "cannot read the user preset " + file.getFullPathName() + ": it " + why };
    auto xml = kelu::parseExternalXml (data.toString());
    if (xml == nullptr || ! xml->hasTagName ("KELU_SOUND"))
        return Failure { file.getFullPathName() + " is not a KELU preset" };
    if (preset != nullptr)
        *preset = std::move (xml);
    return std::nullopt;
}

std::optional<Failure> readState (const juce::File& file, juce::MemoryBlock& state)
{
    juce::String why;
    if (! kelu::readRegularFile (file, kelu::maxXmlBytes + 8, state, &why))
        return Failure { "cannot read the state file " + file.getFullPathName() + ": it " + why };

    // The file holds what the host keeps for a VST3: the component's state, which is the
    // plug-in's own, beside the controller's. The plug-in ignores a state it refuses, so it is
    // checked here the way the plug-in checks it.
    bool taken = false;
    if (const auto host = kelu::parseStateEnvelope (state.getData(), (int) state.getSize());
        host != nullptr && host->hasTagName ("VST3PluginState"))
    {
        juce::MemoryBlock component;
        if (const auto* e = host->getChildByName ("IComponent"); e != nullptr && component.fromBase64Encoding (e->getAllSubText()))
            taken = KeluAudioProcessor::isAcceptedState (component.getData(), (int) component.getSize());
    }
    if (! taken)
        return Failure { "the state file " + file.getFullPathName()
                         + " is not a KELU state the plug-in takes (damaged, cut short or from something else)" };
    return std::nullopt;
}

juce::MemoryBlock stateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}

void listPresets (juce::AudioPluginInstance& plugin)
{
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        std::cout << juce::String (i).paddedLeft (' ', 3) << "  " << plugin.getProgramName (i).paddedRight (' ', 22)
                  << KeluAudioProcessor::presetCategory (i) << "\n";
}

void listParameters()
{
    for (int k = 0; k < numParameters; ++k)
    {
        if (k == kelu::param::palette)
            continue; // an interface colour, not part of the sound
        auto& p = *layout().apvts.getParameter (ids[k]);
        std::cout << juce::String (ids[k]).paddedRight (' ', 16) << p.getName (32).paddedRight (' ', 18)
                  << "default " << p.getText (p.getDefaultValue(), 32).paddedRight (' ', 9) << "  " << describeRange (p)
                  << "\n";
    }
}

} // namespace kelu::render
