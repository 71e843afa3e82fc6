// Fuzz target: loading a user preset file with arbitrary contents.
#include "FuzzSupport.h"

namespace
{
// Each input overwrites this same file, so inputs do not pile up in the preset folder.
juce::File presetFile()
{
    return KeluAudioProcessor::userPresetFolder().getChildFile ("Fuzz.kelupreset");
}

// Seeds: preset files the plug-in writes itself.
void writeSeeds (const juce::File& folder)
{
    folder.createDirectory();
    auto& p = kelufuzz::processor();
    for (int preset : { 0, 22, 41, 61 })
    {
        p.applyPreset (preset);
        const auto name = "Seed " + juce::String (preset);
        p.saveUserPreset (name);
        KeluAudioProcessor::userPresetFolder().getChildFile (name + ".kelupreset").copyFileTo (folder.getChildFile ("preset" + juce::String (preset) + ".kelupreset"));
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Comes first because HOME must already point at the fresh folder when the preset folder is
    // looked up and the processor is built.
    const auto seeds = kelufuzz::prepareEnvironment();
    KeluAudioProcessor::userPresetFolder().createDirectory();
    if (seeds != juce::File())
        writeSeeds (seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = kelufuzz::processor();
    const auto file = presetFile();
    // For zero bytes JUCE deletes the file instead of writing an empty one, so an empty input
    // loads a missing file.
    file.replaceWithData (data, size);
    p.loadUserPreset (file);
    kelufuzz::checkParameters (p);
    // The results are dropped: these calls only run over whatever state the load left behind.
    p.isPresetModified();
    p.currentPresetName();
    return 0;
}
