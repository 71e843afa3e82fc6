// A processor under test, with helpers to read and set parameters in real units.
#pragma once

#include <gtest/gtest.h>

#include "PluginProcessor.h"

namespace kelutest
{

class ProcessorFixture : public ::testing::Test
{
protected:
    float real (const char* id) const { return processor.apvts.getRawParameterValue (id)->load(); }

    void setReal (const char* id, float value)
    {
        auto* param = processor.apvts.getParameter (id);
        param->beginChangeGesture();
        param->setValueNotifyingHost (param->convertTo0to1 (value));
        param->endChangeGesture();
    }

    std::array<float, numParameters> allValues() const
    {
        std::array<float, numParameters> v {};
        for (int k = 0; k < numParameters; ++k)
            v[(size_t) k] = real (ids[k]);
        return v;
    }

    KeluAudioProcessor processor;
};

} // namespace kelutest
