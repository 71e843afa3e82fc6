// The tools' search for the KELU VST3.
#include "PluginSearch.h"

namespace kelu::hosting
{

std::vector<PluginPlace> vst3Places (const juce::File& executable, const juce::File& home, const juce::File& root)
{
    // The build's bundle as seen from the folder the tools are built into, so a tool run from a
    // build tree takes that build's plug-in, wherever the tree has been moved; an installed tool
    // (in /usr/bin) has nothing there.
    const auto build = executable.getParentDirectory().getChildFile (KELU_VST3_FROM_TOOLS);
    return {
        { build, "beside this build" },
        { home.getChildFile (".vst3/KELU.vst3"), "the user's folder ~/.vst3" },
        { root.getChildFile ("usr/lib/vst3/KELU.vst3"), "the system's folder /usr/lib/vst3" },
        { root.getChildFile ("usr/local/lib/vst3/KELU.vst3"), "the local system folder /usr/local/lib/vst3" },
    };
}

std::vector<PluginPlace> vst3Places()
{
    // The running program as the kernel knows it: the framework's executable file is argv[0]
    // taken from the working folder, which is wrong for a tool started through PATH.
    return vst3Places (juce::File::getSpecialLocation (juce::File::hostApplicationPath),
                       juce::File::getSpecialLocation (juce::File::userHomeDirectory));
}

std::optional<PluginPlace> firstExisting (const std::vector<PluginPlace>& places)
{
    for (const auto& place : places)
        if (place.bundle.isDirectory())
            return place;
    return std::nullopt;
}

} // namespace kelu::hosting
