// K-weighted loudness of dry and processed signals and the gain-match correction.
#pragma once

#include "Stage.h"

namespace kelu
{

class LoudnessMatch
{
public:
    explicit LoudnessMatch (StageResources) {}

    void prepare (double rate) { sampleRate = rate; }
    void reset() {}
    void update (const Frame&) {}
    void process (const Frame&, Stereo&, ChainTaps&, BlockMeters&) noexcept {}

    float loudnessDeltaDb() const noexcept { return deltaDb; }
    float gainMatchDb() const noexcept { return appliedDb; }

private:
    double sampleRate = 48000.0;
    float deltaDb = 0.0f, appliedDb = 0.0f;
};

} // namespace kelu
