// Applying states, presets and parameter values to the hosted plug-in. Parameter ids, ranges
// and real-unit conversions come from the plug-in's own layout, compiled into this tool.
#include "PluginSetup.h"

#include <iostream>

#include "Numbers.h"
#include "PluginProcessor.h"
#include "SafeXml.h"
#include "hosting/Vst3Host.h"

namespace kelu::render
{

namespace
{
    // The plug-in's layout, for ids, ranges and conversions; it never processes audio.
    KeluAudioProcessor& layout()
    {
        static KeluAudioProcessor* instance = [] {
            KeluAudioProcessor::persistUiDefaults = false;
            return new KeluAudioProcessor();
        }();
        return *instance;
    }

    int indexOf (const juce::String& id)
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
        if (stepped != nullptr)
            return "one of " + stepped->items.joinIntoString (", ") + " (or 0 to " + juce::String (stepped->items.size() - 1) + ")";
        const auto& r = p.getNormalisableRange();
        return juce::String (r.start) + " to " + juce::String (r.end) + (p.getLabel().isEmpty() ? "" : " " + p.getLabel());
    }

    // The real value of `text` for parameter k, or a failure naming the id.
    std::optional<float> parseValue (int k, const juce::String& text, juce::String& error)
    {
        auto& p = *layout().apvts.getParameter (ids[k]);
        const auto t = text.trim();

        auto* stepped = dynamic_cast<kelu::SteppedParameter*> (&p);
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

        const bool numeric = t.isNotEmpty() && t.containsOnly ("+-0123456789.eE") && t.containsAnyOf ("0123456789");
        const float v = (float) kelu::parseNumber (t);
        const auto& r = p.getNormalisableRange();
        const bool whole = dynamic_cast<juce::AudioParameterFloat*> (&p) != nullptr || v == std::floor (v);
        if (! numeric || ! std::isfinite (v) || v < r.start || v > r.end || ! whole)
        {
            error = "value '" + text + "' for " + ids[k] + " is out of range: " + describeRange (p);
            return std::nullopt;
        }
        return v;
    }

    void setReal (juce::AudioPluginInstance& plugin, int k, float value)
    {
        auto& reference = *layout().apvts.getParameter (ids[k]);
        auto* hosted = plugin.getParameters()[k];
        hosted->beginChangeGesture();
        hosted->setValueNotifyingHost (reference.convertTo0to1 (value));
        hosted->endChangeGesture();
    }

    std::optional<Failure> applyUserPreset (juce::AudioPluginInstance& plugin, const juce::File& file)
    {
        if (! file.existsAsFile())
            return Failure { "no user preset file " + file.getFullPathName() };
        const auto xml = kelu::parseXmlFile (file);
        if (xml == nullptr || ! xml->hasTagName ("KELU_SOUND"))
            return Failure { file.getFullPathName() + " is not a KELU preset" };

        // As the plug-in applies a sound: stored values when finite, defaults for the rest.
        for (int k = 0; k < numParameters; ++k)
        {
            if (! kelu::isSoundParameter (k))
                continue;
            auto& reference = *layout().apvts.getParameter (ids[k]);
            float value = reference.convertFrom0to1 (reference.getDefaultValue());
            if (xml->hasAttribute (ids[k]))
            {
                const auto v = (float) kelu::parseNumber (xml->getStringAttribute (ids[k]));
                if (std::isfinite (v))
                    value = v;
            }
            setReal (plugin, k, value);
        }
        return std::nullopt;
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
} // namespace

std::optional<Failure> applySettings (juce::AudioPluginInstance& plugin, const Options& options)
{
    if (plugin.getParameters().size() < numParameters)
        return Failure { "the hosted plug-in is not KELU (it has " + juce::String (plugin.getParameters().size())
                         + " parameters)" };

    // Arguments are checked before anything is applied.
    std::vector<std::pair<int, float>> values;
    for (const auto& [id, text] : options.sets)
    {
        const int k = indexOf (id);
        if (k < 0 || k == kelu::param::palette)
            return Failure { "unknown parameter id '" + id + "' (see --list-parameters)", 2 };
        juce::String error;
        const auto v = parseValue (k, text, error);
        if (! v)
            return Failure { error, 2 };
        values.emplace_back (k, *v);
    }

    if (options.state.isNotEmpty())
    {
        juce::MemoryBlock state;
        const juce::File file (options.state);
        if (! file.existsAsFile() || ! file.loadFileAsData (state) || state.isEmpty())
            return Failure { "cannot read the state file " + file.getFullPathName() };
        plugin.setStateInformation (state.getData(), (int) state.getSize());
    }

    if (options.preset.isNotEmpty())
        if (auto failure = applyFactoryPreset (plugin, options.preset))
            return failure;

    if (options.userPreset.isNotEmpty())
        if (auto failure = applyUserPreset (plugin, juce::File::getCurrentWorkingDirectory().getChildFile (options.userPreset)))
            return failure;

    for (const auto& [k, v] : values)
        setReal (plugin, k, v);
    return std::nullopt;
}

std::optional<Failure> saveState (juce::AudioPluginInstance& plugin, const juce::File& file)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    if (state.isEmpty() || ! file.replaceWithData (state.getData(), state.getSize()))
        return Failure { "cannot write the state file " + file.getFullPathName() };
    return std::nullopt;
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
