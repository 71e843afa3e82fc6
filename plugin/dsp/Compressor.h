// Stereo-linked, hard-knee, feed-forward peak compressor with lookahead. The detector reads the
// equalised signal before the lookahead delay and the gain lands on the delayed signal, so the
// gain moves ahead of the sound that causes it. The same gain scales the multiband detector.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "OnePole.h"
#include "Stage.h"

namespace kelu
{

class Compressor
{
public:
    explicit Compressor (StageResources) {}

    void prepare (double rate)
    {
        sampleRate = rate;
        forgetSettings();
    }

    void reset() noexcept
    {
        envelope = 0.0f;
        reduction = 0.0f;
        forgetSettings();
    }

    // The coefficients need an exp each; they are recomputed only when their control moves.
    void update (const Frame& f) noexcept
    {
        if (f.attack != attackMs)
        {
            attackMs = f.attack;
            attackCoeff = msCoefficient (f.attack, sampleRate);
        }
        if (f.release != releaseMs)
        {
            releaseMs = f.release;
            releaseCoeff = msCoefficient (f.release, sampleRate);
        }
    }

    // io is the delayed signal q_d; taps.equalised the undelayed q. Writes taps.compGain.
    void process (const Frame& f, Stereo& io, ChainTaps& taps, BlockMeters& meters) noexcept
    {
        // With no amount the reduction stays +0 and the makeup term is 0, so the gain is
        // 10^0, exactly 1, and the stage passes its input bit for bit.
        const float amount = std::sqrt (std::clamp (f.warmthAmount * f.compression / 100.0f, 0.0f, 1.0f));

        const float peak = std::max (std::abs (taps.equalised.left), std::abs (taps.equalised.right));
        envelope = follow (envelope, peak, attackCoeff, releaseCoeff);

        // The target is -max(over, 0) x slope x amount, a product whose first two factors
        // carry a minus sign: with a zero amount it is that zero negated, and the level (a
        // log) is not needed.
        float target = -amount;
        if (amount != 0.0f)
        {
            const float over = 20.0f * std::log10 (std::max (envelope, 1.0e-8f)) - f.threshold;
            const float slope = 1.0f - 1.0f / std::max (f.ratio, 1.0f);
            target = -std::max (over, 0.0f) * slope * amount;
        }

        // More reduction is taken at once; less is given back at the release rate.
        reduction = choose (reduction > target, target, reduction + (target - reduction) * releaseCoeff);

        const float exponent = (amount * f.makeup + reduction) / 20.0f; // of the gain 10^exponent
        if (! (exponent == lastExponent)) // a held reduction keeps its gain without a pow
        {
            lastExponent = exponent;
            lastGain = std::pow (10.0f, exponent);
        }
        const float gain = lastGain;
        meters.maxReductionDb = std::max (meters.maxReductionDb, -reduction);
        taps.compGain = gain;
        io.left *= gain;
        io.right *= gain;
    }

    // Detector level for the scope: -100 while the envelope is practically silent.
    float levelDb() const noexcept
    {
        return envelope > 1.0e-6f ? 20.0f * std::log10 (std::max (envelope, 1.0e-8f)) : -100.0f;
    }

    // Current reduction as a positive number of dB (+0, never -0, when idle).
    float reductionDb() const noexcept { return 0.0f - reduction; }

private:
    void forgetSettings() noexcept
    {
        attackMs = releaseMs = lastExponent = std::numeric_limits<float>::quiet_NaN();
    }

    double sampleRate = 48000.0;
    float attackMs = std::numeric_limits<float>::quiet_NaN(), releaseMs = std::numeric_limits<float>::quiet_NaN();
    float attackCoeff = 0.0f, releaseCoeff = 0.0f;
    float lastExponent = std::numeric_limits<float>::quiet_NaN(), lastGain = 1.0f;
    float envelope = 0.0f;  // linear peak envelope
    float reduction = 0.0f; // dB, 0 or negative
};

} // namespace kelu
