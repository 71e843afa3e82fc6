// The output step at the end of the chain: output gain, the volume modulation's gain, the
// delta's subtraction of the dry signal, the safety ceiling, then the samples made finite and
// written to the host's buffer, the output peak and the scope rings of the editor.
#pragma once

#include "SafetyCeiling.h"
#include "Stage.h"
#include "VisualData.h"

namespace kelu
{

class OutputStage
{
public:
    void prepare (double sampleRate) { ceiling.prepare (sampleRate); }
    void reset() noexcept
    {
        ceiling.reset();
        peak = 0.0f;
    }
    void update (const Frame& f) { ceiling.update (f); }

    void setVisualData (VisualData* data) noexcept { visualData = data; }

    // block.signal: the gain-matched tape output, left changed; block.dry: the dry signal
    // aligned with it, which delta takes away; volumeGains: the volume modulation's gain of
    // each sample. Writes the n output samples to left and, unless it is null, to right.
    void processBlock (const ChainBlock& block, int n, const float* volumeGains, float* left, float* right) noexcept;

    // The largest output sample since the last clearPeak.
    float outputPeak() const noexcept { return peak; }
    void clearPeak() noexcept { peak = 0.0f; }

private:
    SafetyCeiling ceiling;
    float outputGainDb = 0.0f, outputGain = 1.0f; // the last output gain, to spare a pow per sample
    float peak = 0.0f;
    VisualData* visualData = nullptr;
};

} // namespace kelu
