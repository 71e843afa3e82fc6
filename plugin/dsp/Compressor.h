// Stereo-linked feed-forward peak compressor with lookahead; its gain also scales the multiband detector.
#pragma once

#include "Stage.h"

namespace kelu
{

class Compressor
{
public:
    explicit Compressor (StageResources) {}

    void prepare (double rate) { sampleRate = rate; }
    void reset() {}
    void update (const Frame&) {}
    void process (const Frame&, Stereo&, ChainTaps&, BlockMeters&) noexcept {}

private:
    double sampleRate = 48000.0;
};

} // namespace kelu
