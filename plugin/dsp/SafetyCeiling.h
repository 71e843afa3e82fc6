// Sample-peak safety ceiling on the output.
#pragma once

#include "Stage.h"

namespace kelu
{

class SafetyCeiling
{
public:
    explicit SafetyCeiling (StageResources) {}

    void prepare (double rate) { sampleRate = rate; }
    void reset() {}
    void update (const Frame&) {}
    void process (const Frame&, Stereo&, ChainTaps&, BlockMeters&) noexcept {}

private:
    double sampleRate = 48000.0;
};

} // namespace kelu
