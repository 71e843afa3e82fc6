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
        processSegment (&f, &io, &taps.equalised, &taps.compGain, 1, meters);
    }

    // process over a chunk in place, with the coefficient updates of pass C (see runSegments):
    // equalised holds the undelayed signal of each sample, gains receives the gains.
    void processBlock (const Frame* frames, Stereo* io, const Stereo* equalised, float* gains, int n, int firstUpdate,
                       BlockMeters& meters) noexcept
    {
        runSegments (*this, frames, n, firstUpdate, [&] (int start, int count) {
            processSegment (frames + start, io + start, equalised + start, gains + start, count, meters);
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
    // The work of process and processBlock: up to segmentLength samples under one set of
    // coefficients.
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
