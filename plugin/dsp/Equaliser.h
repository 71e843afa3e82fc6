// Tone tilt and the three-band equaliser: low shelf, mid peak, high shelf per channel.
#pragma once

#include "Stage.h"

namespace kelu
{

class Equaliser
{
public:
    explicit Equaliser (StageResources r) : sections (r.sections + section::lowShelf) {}

    void prepare (double rate) { sampleRate = rate; }
    void reset() {}
    void update (const Frame&) {}
    void process (const Frame&, Stereo&, ChainTaps&, BlockMeters&) noexcept {}

private:
    Biquad* sections;
    double sampleRate = 48000.0;
};

} // namespace kelu
