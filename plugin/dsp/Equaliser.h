// Tone tilt and the three-band equaliser: low shelf, mid peak, high shelf per channel.
#pragma once

#include <limits>

#include "Stage.h"

namespace kelu
{

class Equaliser
{
public:
    void prepare (double rate)
    {
        sampleRate = rate;
        forgetDesigns();
    }
    void reset() noexcept
    {
        for (int k = 0; k < 6; ++k)
        {
            sections[k].setIdentity();
            resting[k] = sections[k].atRest();
        }
        forgetDesigns();
    }
    void update (const Frame& f) noexcept;

    void processBlock (const ChainBlock& block, int n) noexcept
    {
        runSegments (*this, block, n, [&] (int start, int count) { processSegment (block.signal + start, count); });
    }

    // The three designs for a frame at a sample rate: low shelf, mid peak, high shelf.
    static void design (const Frame& f, double sampleRate, Coefficients out[3]) noexcept;

private:
    // Each section over the whole segment in turn; a section at rest (a band without gain,
    // settled) is skipped where that changes nothing. Sections: low shelf L, R; mid peak L, R;
    // high shelf L, R.
    void processSegment (Stereo* io, int n) noexcept { runSectionPairs (sections, resting, 3, &io->left, n); }

    // Frequency and gain of each band (low, mid, high) for a frame.
    struct Bands
    {
        float hz[3], gainDb[3];
    };
    static Bands bandsFor (const Frame& f, double sampleRate) noexcept;
    static Coefficients designBand (int band, double sampleRate, float hz, float gainDb) noexcept;

    void forgetDesigns() noexcept
    {
        for (int band = 0; band < 3; ++band)
            designed.hz[band] = designed.gainDb[band] = std::numeric_limits<float>::quiet_NaN();
    }

    Biquad sections[6]; // low shelf L, R; mid peak L, R; high shelf L, R
    bool resting[6] {};
    double sampleRate = 48000.0;
    Bands designed {}; // what the sections were last designed for (NaN: nothing yet)
};

} // namespace kelu
