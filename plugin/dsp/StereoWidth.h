// Mid/side stereo width: the side signal scaled by k = 1 + (width / 100 - 1) x warmth.
#pragma once

#include "Stage.h"

namespace kelu
{

class StereoWidth
{
public:
    void prepare (double) {}
    void reset() {}
    void update (const Frame&) {}

    void processBlock (const ChainBlock& block, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            widen (block.frames[i], block.signal[i]);
    }

private:
    static void widen (const Frame& f, Stereo& io) noexcept
    {
        const float k = 1.0f + (f.width / 100.0f - 1.0f) * f.warmthAmount;
        if (k == 1.0f)
            return; // unchanged image: keep the samples exactly as they are

        const float mid = (io.left + io.right) * 0.5f;
        const float side = (io.left - io.right) * 0.5f;
        io.left = mid + k * side;
        io.right = mid - k * side;
    }
};

} // namespace kelu
