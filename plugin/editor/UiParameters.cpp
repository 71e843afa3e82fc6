// The editor's parameter snapshot, row by row of the parameter table.
#include "UiParameters.h"

#include "PluginProcessor.h"

namespace kelu
{

Parameters uiParameters (const KeluAudioProcessor& processor)
{
    Parameters p;
    for (const auto& row : parameterTable)
    {
        const auto* raw = processor.apvts.getRawParameterValue (row.id);
        if (raw == nullptr)
            continue;
        // Each load stands alone, so a snapshot can mix values from before and after a change.
        const float value = raw->load (std::memory_order_relaxed);
        // The first non-null member pointer picks the field; a choice of 2.9 gives 2, a non-finite
        // one 0, as converting that to int is undefined.
        if (row.member.real != nullptr)
            p.*row.member.real = value;
        else if (row.member.choice != nullptr)
            p.*row.member.choice = std::isfinite (value) ? (int) value : 0;
        else if (row.member.toggle != nullptr)
            p.*row.member.toggle = value > 0.5f;
    }
    return p;
}

} // namespace kelu
