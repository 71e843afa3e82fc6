// Gated, high-passed tape hiss added to both channels.
#pragma once

#include "Stage.h"

namespace kelu
{

class Hiss
{
public:
    explicit Hiss (StageResources r) : random (r.random) {}

    void prepare (double rate) { sampleRate = rate; }
    void reset() {}
    void update (const Frame&) {}
    void process (const Frame&, Stereo&, ChainTaps&, BlockMeters&) noexcept {}

private:
    XorShift* random;
    double sampleRate = 48000.0;
};

} // namespace kelu
