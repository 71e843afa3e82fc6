// Shared set-up of the fuzz targets: a private home folder, JUCE's message manager, one
// processor, and the check that every parameter stays finite and within its range.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "PluginProcessor.h"

namespace kelufuzz
{

// Created once and never destroyed: a fuzzer ends by exit(), where static destructors of the
// framework would run in no useful order.
inline KeluAudioProcessor& processor()
{
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static auto* settings = new kelu::UiSettingsInMemory();
    static auto* instance = new KeluAudioProcessor (*settings);
    juce::ignoreUnused (juce);
    return *instance;
}

// Points HOME at a fresh folder so that no user preset or settings file of the real user is read
// or written, and returns the corpus folder given in KELU_FUZZ_SEEDS (empty when unset).
inline juce::File prepareEnvironment()
{
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("kelu-fuzz-home-" + juce::String (juce::Time::currentTimeMillis()));
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    const char* seeds = std::getenv ("KELU_FUZZ_SEEDS");
    return seeds != nullptr ? juce::File (seeds) : juce::File();
}

// Every parameter finite and inside its range, whatever the input was.
inline void checkParameters (KeluAudioProcessor& p)
{
    for (int k = 0; k < numParameters; ++k)
    {
        auto* param = p.apvts.getParameter (ids[k]);
        const float v = p.apvts.getRawParameterValue (ids[k])->load();
        const auto& range = param->getNormalisableRange();
        if (! std::isfinite (v) || v < range.start || v > range.end)
            std::abort();
    }
    const auto ui = p.getUiSettings();
    if (! std::isfinite (ui.scale) || ! std::isfinite (ui.textScale))
        std::abort();
}

} // namespace kelufuzz
