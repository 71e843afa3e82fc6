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

    // The signal is the equalised signal after the lookahead; the detector reads block.equalised,
    // the same signal before it. Each sample's gain goes to block.compGains.
    void processBlock (const ChainBlock& block, int n) noexcept
    {
        runSegments (*this, block, n, [&] (int start, int count) {
            processSegment (block.frames + start, block.signal + start, block.equalised + start,
                            block.compGains + start, count, block.meters);
        });
    }

    // Detector level for the scope: -100 while the envelope is practically silent.
    float levelDb() const noexcept
    {
        return envelope > 1.0e-6f ? 20.0f * fastmath::log10 (std::max (envelope, 1.0e-8f)) : -100.0f;
    }

    // Current reduction as a positive number of dB (+0, never -0, when idle).
    float reductionDb() const noexcept { return 0.0f - reduction; }

private:
    // Up to segmentLength samples under one set of coefficients.
    void processSegment (const Frame* frames, Stereo* io, const Stereo* equalised, float* gains, int n,
                         BlockMeters& meters) noexcept;

    void forgetSettings() noexcept
    {
        attackMs = releaseMs = std::numeric_limits<float>::quiet_NaN();
    }

    double sampleRate = 48000.0;
    float attackMs = std::numeric_limits<float>::quiet_NaN(), releaseMs = std::numeric_limits<float>::quiet_NaN();
    float attackCoeff = 0.0f, releaseCoeff = 0.0f;
    float envelope = 0.0f;  // linear peak envelope
    float reduction = 0.0f; // dB, 0 or negative
};

} // namespace kelu
