// Tape hiss: first-order high-passed white noise, one value for both channels, gated by the
// level of the dry signal so that silence stays silent.
#pragma once

#include <algorithm>
#include <cmath>

#include "OnePole.h"
#include "Stage.h"

namespace kelu
{

class Hiss
{
public:
    explicit Hiss (StageResources r) : random (r.random) {}

    void prepare (double rate)
    {
        lowPassCoeff = cornerCoefficient (500.0, rate);
        attackCoeff = timeCoefficient (0.001, rate);
        releaseCoeff = timeCoefficient (0.060, rate);
    }

    void reset()
    {
        lowPass = 0.0f;
        dryLevel = 0.0f;
    }

    void update (const Frame&) {}

    // The gate and the noise run on every sample, whether or not any hiss is added, so the
    // generator (shared with the random LFO) always advances once per sample.
    void process (const Frame& f, Stereo& io, ChainTaps& taps, BlockMeters&) noexcept
    {
        const Step step = advance (taps.dry);
        add (f, io, step);
    }

    // The two halves of process, which the engine runs in different loops: the gate and the
    // noise depend on the dry signal only.
    struct Step
    {
        float noise, gate;
    };

    Step advance (const Stereo& dry) noexcept
    {
        const float pd = std::max (std::abs (dry.left), std::abs (dry.right));
        dryLevel = follow (dryLevel, pd, attackCoeff, releaseCoeff);

        // Closed below 0.00035 (about -69 dBFS), fully open from 0.00075 (about -62.5 dBFS).
        const float gate = std::clamp ((dryLevel - 0.00035f) * 2500.0f, 0.0f, 1.0f);

        const float r = random->nextBipolar();
        lowPass += (r - lowPass) * lowPassCoeff;
        return { r - lowPass, gate };
    }

    static void add (const Frame& f, Stereo& io, const Step& step) noexcept
    {
        const float amount = 3.5e-6f * f.noise * f.warmthAmount * step.gate;
        if (amount == 0.0f)
            return;

        const float hiss = step.noise * amount;
        io.left += hiss;
        io.right += hiss;
    }

private:
    XorShift* random;
    float lowPassCoeff = 0.0f, attackCoeff = 0.0f, releaseCoeff = 0.0f;
    float lowPass = 0.0f, dryLevel = 0.0f;
};

} // namespace kelu
