// Tape wow (0.37 Hz) and flutter (5.7 Hz): the modulation of the tape delay, in samples.
#pragma once

#include <cmath>
#include <limits>

#include "FastMath.h"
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
        depthInputs[0] = std::numeric_limits<float>::quiet_NaN();
        wowStep = twoPi * 0.37 / rate;
        flutterStep = twoPi * 5.7 / rate;
    }

    void reset() { wowPhase = 0.0; flutterPhase = 0.0; }

    // Extra delay for this sample, given the mix step's wet amount: up to 0.22 ms of wow and
    // 9 microseconds of flutter at depth 1. Exactly 0 when there is no depth, so the tape is
    // then a pure delay.
    float modulation (const Frame& f, float wet) noexcept
    {
        if (! (f.motionAmount == depthInputs[0] && wet == depthInputs[1] && f.warmthAmount == depthInputs[2]
               && f.motionDepth == depthInputs[3]))
        {
            depthInputs[0] = f.motionAmount;
            depthInputs[1] = wet;
            depthInputs[2] = f.warmthAmount;
            depthInputs[3] = f.motionDepth;
            depth = (double) f.motionAmount / 100.0 * (double) wet * (double) f.warmthAmount
                    * (double) f.motionDepth * sampleRate;
        }
        if (! (depth > 0.0))
            return 0.0f;

        return (float) (depth * (0.00022 * fastmath::sin (wowPhase) + 0.000009 * fastmath::sin (flutterPhase)));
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
    // The depth in samples and the controls it was computed from (NaN: none yet).
    double depth = 0.0;
    float depthInputs[4] = { std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 0.0f };
};

} // namespace kelu
