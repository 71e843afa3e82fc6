// Air: a high shelf above the air frequency.
#pragma once

#include "Stage.h"

namespace kelu
{

class AirShelf
{
public:
    explicit AirShelf (StageResources r) : sections (r.sections + section::airShelf) {}

    void prepare (double rate) { sampleRate = rate; }
    void reset() {}
    void update (const Frame&) {}
    void process (const Frame&, Stereo&, ChainTaps&, BlockMeters&) noexcept {}

private:
    Biquad* sections;
    double sampleRate = 48000.0;
};

} // namespace kelu
