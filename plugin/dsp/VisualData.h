// kelu::VisualData: scope values and output rings the engine writes for the editor.
// Written on the audio thread and read on the message thread without locks: every field is a
// relaxed atomic, so a reader may see values of neighbouring blocks side by side, which the
// scopes tolerate. The ring's write position is stored with release after the samples it
// covers; a reader loads it with acquire before reading them.
#pragma once

#include <cstdint>

#include "Relaxed.h"

namespace kelu
{

struct VisualData
{
    static constexpr int ringSize = 1024;

    Relaxed<float> compLevelDb { -100.0f };
    Relaxed<float> compReductionDb { 0.0f };
    Relaxed<float> inputPeak { 0.0f };
    Relaxed<float> outputPeak { 0.0f };
    Relaxed<float> lfoValue { 0.0f };
    Relaxed<float> lfoPhase { 0.0f };
    Relaxed<float> envelope { 0.0f };
    Relaxed<float> transient { 0.0f };
    Relaxed<float> focusWeight { 1.0f };
    Relaxed<float> volumeModDb { 0.0f };
    Relaxed<float> bandLevelDb[3] {};
    Relaxed<float> bandGainDb[3] {};
    Relaxed<float> resCutDb[5] {};
    Relaxed<float> resFreqHz[5] {};
    Relaxed<float> scopeLeft[ringSize] {};
    Relaxed<float> scopeRight[ringSize] {};
    Relaxed<uint32_t> scopeWritePos { 0 };
};

} // namespace kelu
