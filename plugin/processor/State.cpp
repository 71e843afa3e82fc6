// Saved state: the parameter tree as "KELU_STATE" XML in JUCE's binary envelope.
#include "PluginProcessor.h"

#include <cmath>

void KeluAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = apvts.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void KeluAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName ("KELU_STATE"))
        return;

    for (int k = 0; k < numParameters; ++k)
    {
        auto* param = apvts.getParameter (ids[k]);
        for (const auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        {
            if (child->getStringAttribute ("id") != ids[k])
                continue;
            const auto value = (float) child->getDoubleAttribute ("value", 0.0);
            if (std::isfinite (value))
            {
                param->beginChangeGesture();
                param->setValueNotifyingHost (param->convertTo0to1 (value));
                param->endChangeGesture();
            }
            break;
        }
    }
    undoManager.clearUndoHistory();
}
