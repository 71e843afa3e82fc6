// Resonance suppressor: five band detectors around the focus and their peak cuts.
#pragma once

#include "Stage.h"

namespace kelu
{

class ResonanceSuppressor
{
public:
    explicit ResonanceSuppressor (StageResources r) : sections (r.sections) {}

    void prepare (double rate) { sampleRate = rate; }
    void reset() {}
    void update (const Frame&) {}
    void process (const Frame&, Stereo&, ChainTaps&, BlockMeters&) noexcept {}

private:
    Biquad* sections;
    double sampleRate = 48000.0;
};

} // namespace kelu
