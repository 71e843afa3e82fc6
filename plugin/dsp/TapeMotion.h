// Tape wow (0.37 Hz) and flutter (5.7 Hz): the modulation of the tape delay, in samples.
#pragma once

#include <cmath>

#include "Frame.h"
#include "OnePole.h"

namespace kelu
{

class TapeMotion
{
public:
    void prepare (double rate)
    {
        sampleRate = rate;
        wowStep = twoPi * 0.37 / rate;
        flutterStep = twoPi * 5.7 / rate;
    }

    void reset() { wowPhase = 0.0; flutterPhase = 0.0; }

    // Extra delay for this sample, given the mix step's wet amount: up to 0.22 ms of wow and
    // 9 microseconds of flutter at depth 1. Exactly 0 when there is no depth, so the tape is
    // then a pure delay.
    float modulation (const Frame& f, float wet) const noexcept
    {
        const double depth = (double) f.motionAmount / 100.0 * (double) wet * (double) f.warmthAmount
                             * (double) f.motionDepth * sampleRate;
        if (! (depth > 0.0))
            return 0.0f;

        return (float) (depth * (0.00022 * std::sin (wowPhase) + 0.000009 * std::sin (flutterPhase)));
    }

    // After each sample.
    void advance() noexcept
    {
        wowPhase += wowStep;
        if (wowPhase >= twoPi)
            wowPhase -= twoPi;
        flutterPhase += flutterStep;
        if (flutterPhase >= twoPi)
            flutterPhase -= twoPi;
    }

private:
    double sampleRate = 48000.0;
    double wowStep = twoPi * 0.37 / 48000.0, flutterStep = twoPi * 5.7 / 48000.0;
    double wowPhase = 0.0, flutterPhase = 0.0;
};

} // namespace kelu
