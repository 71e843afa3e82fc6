// kelu::VisualData: scope values and output rings the engine writes for the editor.
// Plain fields, written on the audio thread and read without locks: readers tolerate torn values.
#pragma once

#include <cstdint>

namespace kelu
{

struct VisualData
{
    static constexpr int ringSize = 1024;

    float compLevelDb = -100.0f;
    float compReductionDb = 0.0f;
    float inputPeak = 0.0f;
    float outputPeak = 0.0f;
    float lfoValue = 0.0f;
    float lfoPhase = 0.0f;
    float envelope = 0.0f;
    float transient = 0.0f;
    float focusWeight = 1.0f;
    float volumeModDb = 0.0f;
    float bandLevelDb[3] {};
    float bandGainDb[3] {};
    float resCutDb[5] {};
    float resFreqHz[5] {};
    float scopeLeft[ringSize] {};
    float scopeRight[ringSize] {};
    uint32_t scopeWritePos = 0;
};

} // namespace kelu
