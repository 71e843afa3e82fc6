// Air: a high shelf above the air frequency, 0 to +9 dB with air and warmth, on both channels.
#pragma once

#include <limits>

#include "ControlLaws.h"
#include "FilterDesign.h"
#include "Stage.h"

namespace kelu
{

class AirShelf
{
public:
    explicit AirShelf (StageResources r) : sections (r.sections + section::airShelf) {}

    void prepare (double rate)
    {
        sampleRate = rate;
        forgetDesign();
    }

    void reset()
    {
        for (int ch = 0; ch < 2; ++ch)
            sections[ch].z1 = sections[ch].z2 = 0.0f;
        forgetDesign();
    }

    // Redesigns the pair only when the frequency or the gain has moved since the last design.
    void update (const Frame& f)
    {
        const float gainDb = law::airGainDb (f.air, f.warmthAmount);
        if (gainDb == designedGainDb && f.airFreq == designedHz)
            return;

        designedGainDb = gainDb;
        designedHz = f.airFreq;
        const Coefficients c = design (f, sampleRate);
        sections[0].c = c;
        sections[1].c = c;
        shelving = ! (c == Coefficients::identity());
    }

    // The shelf for a frame at a sample rate.
    static Coefficients design (const Frame& f, double sampleRate) noexcept
    {
        return designShelf (sampleRate, f.airFreq, law::airGainDb (f.air, f.warmthAmount), true);
    }

    void process (const Frame&, Stereo& io, ChainTaps&, BlockMeters&) noexcept
    {
        if (! idle())
            shelve (io);
    }

    // process over a chunk in place, with the coefficient updates of pass C (see runSegments).
    // An idle pair stays idle, so a run that starts idle is left alone as a whole.
    void processBlock (const Frame* frames, Stereo* io, int n, int firstUpdate) noexcept
    {
        runSegments (*this, frames, n, firstUpdate, [&] (int start, int count) {
            if (! idle())
                for (int i = start; i < start + count; ++i)
                    shelve (io[i]);
        });
    }

private:
    // An identity pair with empty states would only add zeros: the samples are left alone.
    bool idle() const noexcept
    {
        return ! shelving && sections[0].z1 == 0.0f && sections[0].z2 == 0.0f && sections[1].z1 == 0.0f
               && sections[1].z2 == 0.0f;
    }

    void shelve (Stereo& io) noexcept
    {
        io.left = sections[0].process (io.left);
        io.right = sections[1].process (io.right);
    }

    void forgetDesign() noexcept
    {
        designedGainDb = designedHz = std::numeric_limits<float>::quiet_NaN();
        shelving = ! (sections[0].c == Coefficients::identity()) || ! (sections[1].c == Coefficients::identity());
    }

    Biquad* sections;
    double sampleRate = 48000.0;
    float designedGainDb = std::numeric_limits<float>::quiet_NaN();
    float designedHz = std::numeric_limits<float>::quiet_NaN();
    bool shelving = false;
};

} // namespace kelu
