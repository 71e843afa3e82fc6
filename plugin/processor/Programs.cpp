// The host program interface. The factory preset list is not filled yet: a single
// "Default" program stands for the default parameter values.
#include "PluginProcessor.h"

int KeluAudioProcessor::getNumPrograms()
{
    return 1;
}

int KeluAudioProcessor::getCurrentProgram()
{
    return currentProgram.load();
}

void KeluAudioProcessor::setCurrentProgram (int index)
{
    currentProgram.store (juce::jlimit (0, getNumPrograms() - 1, index));
}

const juce::String KeluAudioProcessor::getProgramName (int)
{
    return "Default";
}
