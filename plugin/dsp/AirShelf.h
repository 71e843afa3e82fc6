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
    void prepare (double rate)
    {
        sampleRate = rate;
        forgetDesign();
    }

    void reset()
    {
        for (auto& s : sections)
            s.setIdentity();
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

    // An idle pair stays idle, so a run that starts idle is left alone as a whole.
    void processBlock (const ChainBlock& block, int n) noexcept
    {
        runSegments (*this, block, n, [&] (int start, int count) {
            if (! idle())
                for (int i = start; i < start + count; ++i)
                    shelve (block.signal[i]);
        });
    }

    const Coefficients& coefficients (int channel) const noexcept { return sections[channel == 0 ? 0 : 1].c; }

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

    Biquad sections[2]; // left, right
    double sampleRate = 48000.0;
    float designedGainDb = std::numeric_limits<float>::quiet_NaN();
    float designedHz = std::numeric_limits<float>::quiet_NaN();
    bool shelving = false;
};

} // namespace kelu
