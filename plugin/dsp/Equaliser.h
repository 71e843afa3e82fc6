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
    void reset() noexcept
    {
        for (int k = 0; k < 6; ++k)
            sections[k].z1 = sections[k].z2 = 0.0f;
    }
    void update (const Frame& f) noexcept;

    void process (const Frame&, Stereo& io, ChainTaps&, BlockMeters&) noexcept
    {
        // Sections: low shelf L, R; mid peak L, R; high shelf L, R.
        io.left = sections[4].process (sections[2].process (sections[0].process (io.left)));
        io.right = sections[5].process (sections[3].process (sections[1].process (io.right)));
    }

    // The three designs for a frame at a sample rate: low shelf, mid peak, high shelf.
    static void design (const Frame& f, double sampleRate, Coefficients out[3]) noexcept;

private:
    Biquad* sections;
    double sampleRate = 48000.0;
};

} // namespace kelu
