// Mid/side stereo width.
#pragma once

#include "Stage.h"

namespace kelu
{

class StereoWidth
{
public:
    explicit StereoWidth (StageResources) {}

    void prepare (double rate) { sampleRate = rate; }
    void reset() {}
    void update (const Frame&) {}
    void process (const Frame&, Stereo&, ChainTaps&, BlockMeters&) noexcept {}

private:
    double sampleRate = 48000.0;
};

} // namespace kelu
