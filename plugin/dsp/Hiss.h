// Tape hiss: first-order high-passed white noise, one value for both channels, gated by the
// level of the dry signal so that silence stays silent.
#pragma once

#include <algorithm>
#include <cmath>

#include "OnePole.h"
#include "Stage.h"
#include "XorShift.h"

namespace kelu
{

class Hiss
{
public:
    // The generator is the engine's, shared with the random LFO, which draws from it first in
    // each chunk (in the control pass).
    explicit Hiss (XorShift& generator) : random (generator) {}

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

    // The gate follows block.dry. The gate and the noise run on every sample, whether or not
    // any hiss is added, so the generator always advances once per sample.
    void processBlock (const ChainBlock& block, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            add (block.frames[i], block.signal[i], advance (block.dry[i]));
    }

private:
    struct Step
    {
        float noise, gate;
    };

    Step advance (const Stereo& dry) noexcept
    {
        const float dryPeak = std::max (std::abs (dry.left), std::abs (dry.right));
        dryLevel = follow (dryLevel, dryPeak, attackCoeff, releaseCoeff);

        // Closed below 0.00035 (about -69 dBFS), fully open from 0.00075 (about -62.5 dBFS).
        const float gate = std::clamp ((dryLevel - 0.00035f) * 2500.0f, 0.0f, 1.0f);

        const float white = random.nextBipolar();
        lowPass += (white - lowPass) * lowPassCoeff;
        return { white - lowPass, gate };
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

    XorShift& random;
    float lowPassCoeff = 0.0f, attackCoeff = 0.0f, releaseCoeff = 0.0f;
    float lowPass = 0.0f, dryLevel = 0.0f;
};

} // namespace kelu
