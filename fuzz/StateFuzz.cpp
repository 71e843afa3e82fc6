// Fuzz target: restoring a saved state from arbitrary bytes.
#include "FuzzSupport.h"

namespace
{
// Seeds: real states of the plug-in in several situations.
void writeSeeds (const juce::File& folder)
{
    folder.createDirectory();
    auto& p = kelufuzz::processor();
    // Writes the processor as it stands at the moment of the call, so the order of the steps below
    // decides what each seed holds.
    const auto save = [&] (const juce::String& name) {
        juce::MemoryBlock blob;
        p.getStateInformation (blob);
        folder.getChildFile (name).replaceWithData (blob.getData(), blob.getSize());
    };

    save ("default.state");
    for (int preset : { 11, 29, 52 })
    {
        p.applyPreset (preset);
        save ("preset" + juce::String (preset) + ".state");
    }
    // Carries on from preset 52, the last of the loop, and stacks several changes into one final
    // seed.
    p.switchAB();
    p.varySound (0.5f, 42u);
    p.setUiSettings ({ 1.2f, 1.3f, false }, false);
    p.saveUserPreset ("Seed");
    save ("slots-user-ui.state");
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    const auto seeds = kelufuzz::prepareEnvironment();
    if (seeds != juce::File())
        writeSeeds (seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = kelufuzz::processor();
    // Clamped before the cast: a size of 2147483648 would otherwise turn into a negative length,
    // so it is passed as 2147483647.
    p.setStateInformation (data, (int) std::min (size, (size_t) std::numeric_limits<int>::max()));
    kelufuzz::checkParameters (p);

    juce::MemoryBlock again;
    // Saves what was just restored, once its parameters have passed the check; the bytes
    // themselves are not compared with the input.
    p.getStateInformation (again);
    return 0;
}
