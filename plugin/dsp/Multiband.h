// Three-band upward and downward compressor on the compressor output.
#pragma once

#include "Stage.h"

namespace kelu
{

class Multiband
{
public:
    explicit Multiband (StageResources) {}

    void prepare (double rate) { sampleRate = rate; }
    void reset() {}
    void update (const Frame&) {}
    void process (const Frame&, Stereo&, ChainTaps&, BlockMeters&) noexcept {}

private:
    double sampleRate = 48000.0;
};

} // namespace kelu
