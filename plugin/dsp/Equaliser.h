// Tone tilt and the three-band equaliser: low shelf, mid peak, high shelf per channel.
#pragma once

#include <limits>

#include "Stage.h"

namespace kelu
{

class Equaliser
{
public:
    explicit Equaliser (StageResources r) : sections (r.sections + section::lowShelf) {}

    void prepare (double rate)
    {
        sampleRate = rate;
        forgetDesigns();
    }
    void reset() noexcept
    {
        for (int k = 0; k < 6; ++k)
        {
            sections[k].z1 = sections[k].z2 = 0.0f;
            resting[k] = sections[k].atRest();
        }
        forgetDesigns();
    }
    void update (const Frame& f) noexcept;

    void process (const Frame&, Stereo& io, ChainTaps&, BlockMeters&) noexcept { processSegment (&io, 1); }

    // process over a chunk in place, with the coefficient updates of pass C (see runSegments).
    void processBlock (const Frame* frames, Stereo* io, int n, int firstUpdate) noexcept
    {
        runSegments (*this, frames, n, firstUpdate, [&] (int start, int count) { processSegment (io + start, count); });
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

    Biquad* sections;
    bool resting[6] {};
    double sampleRate = 48000.0;
    Bands designed {}; // what the sections were last designed for (NaN: nothing yet)
};

} // namespace kelu
