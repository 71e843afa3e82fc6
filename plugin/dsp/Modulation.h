// The tempo-synced LFO and the envelope follower, and how they move the frame and the volume.
// Settings are taken once per block; the followers, the LFO and the modulation run per sample.
#pragma once

#include <cmath>

#include "Frame.h"
#include "OnePole.h"
#include "Parameters.h"
#include "XorShift.h"

namespace kelu
{

class Modulation
{
public:
    static constexpr int numShapes = 7, numRates = 8, numTargets = 10;
    static constexpr int randomShape = 6, volumeTarget = 9;

    // LFO cycle length in beats (quarter notes) for each rate item, "1/32" to "4 Bars".
    static constexpr double beatsPerCycle[numRates] = { 0.125, 0.25, 0.5, 1.0, 2.0, 4.0, 8.0, 16.0 };

    explicit Modulation (XorShift& generator) : random (generator) {}

    void prepare (double rate);
    void reset() noexcept;

    // Once per block: tempo, transport, choices, envelope settings and the host phase lock.
    void beginBlock (const Parameters& p) noexcept;

    // Once per sample, with peak = max(|left|, |right|) of the sanitised input: runs the
    // envelope follower and the LFO, modulates the frame in place and returns the sample's
    // volume gain. A frame with bypass at 0.5 or more is left alone and gets a gain of 1.
    float process (float peak, Frame& f) noexcept
    {
        follower = follow (follower, peak, attackCoeff, releaseCoeff);

        lfoPhase += phaseStep;
        if (lfoPhase >= 1.0)
        {
            lfoPhase -= 1.0;
            if (shape == randomShape)
                held = random.nextUnipolar();
        }
        const float v = shape == randomShape ? held : periodicShape (shape, (float) lfoPhase);
        lfoOut += (v - lfoOut) * smoothingCoeff;

        if (f.bypass >= 0.5f)
        {
            volumeDb = 0.0f;
            return 1.0f;
        }

        const float lfoDepth = f.lfoDepth / 100.0f, envDepth = f.envDepth / 100.0f;
        const float env = envDepth != 0.0f ? envelopeValue() : 0.0f;
        const float aLfo = lfoDepth * lfoOut, aEnv = envDepth * env;

        if (lfoTarget == envTarget)
        {
            applyToFrame (f, lfoTarget, aLfo + aEnv);
        }
        else
        {
            applyToFrame (f, lfoTarget, aLfo);
            applyToFrame (f, envTarget, aEnv);
        }

        // Volume ducks when its source is high (positive depth) or low (negative depth).
        float vol = 0.0f;
        if (lfoTarget == volumeTarget && lfoDepth != 0.0f)
            vol += -30.0f * std::abs (lfoDepth) * (lfoDepth > 0.0f ? lfoOut : 1.0f - lfoOut);
        if (envTarget == volumeTarget && envDepth != 0.0f)
            vol += -30.0f * std::abs (envDepth) * (envDepth > 0.0f ? env : 1.0f - env);

        volumeDb = vol;
        return vol == 0.0f ? 1.0f : std::exp (vol * 0.11512925f); // 10^(vol / 20)
    }

    // A shape's value at a phase, 0..1, for display; the random shape shows a fixed four-step pattern.
    static float lfoShapeValue (int shape, float phase) noexcept;

    float lfoValue() const noexcept { return lfoOut; }
    float phase() const noexcept { return (float) lfoPhase; }
    float volumeModDb() const noexcept { return volumeDb; }

    // The follower's level against the sensitivity threshold: 0 at the threshold, 1 at 24 dB above it.
    float envelopeValue() const noexcept
    {
        const float level = follower > 1.0e-8f ? follower : 1.0e-8f;
        if (level <= envelopeFloor)
            return 0.0f;
        if (level >= envelopeCeiling)
            return 1.0f;
        const float v = (20.0f * std::log10 (level) - threshold) / 24.0f;
        return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; // a NaN gives 0
    }

    // The tempo taken by the last beginBlock, in BPM.
    double tempo() const noexcept { return bpm; }

private:
    // Shapes 0 to 5 at x in 0..1 (the random shape is handled by the callers).
    static float periodicShape (int s, float phase) noexcept
    {
        float x = phase - std::floor (phase);
        if (! (x < 1.0f))
            x = 0.0f; // rounding up to a whole cycle (or a non-finite phase) is the cycle's start

        switch (s)
        {
            case 0: return 0.5f - 0.5f * std::cos (6.2831853f * x); // Sine
            case 1: return 1.0f - std::abs (2.0f * x - 1.0f);       // Triangle
            case 2: return x;                                       // Saw Up
            case 3: return 1.0f - x;                                // Saw Down
            case 4: return x < 0.5f ? 1.0f : 0.0f;                  // Square
            default:                                                // Pump
            {
                const float q = 1.0f - 1.6f * x;
                return q > 0.0f ? q * q : 0.0f;
            }
        }
    }

    static void applyToFrame (Frame& f, int target, float m) noexcept
    {
        if (m == 0.0f)
            return;

        auto add = [] (float& value, float delta, float lo, float hi) {
            const float v = value + delta;
            value = v < lo ? lo : (v > hi ? hi : v);
        };

        switch (target)
        {
            case 0: add (f.warmthAmount, m, 0.0f, 1.0f); break;
            case 1: add (f.drive, 100.0f * m, 0.0f, 100.0f); break;
            case 2: add (f.tone, 2.0f * m, -1.0f, 1.0f); break;
            case 3: add (f.compression, 100.0f * m, 0.0f, 100.0f); break;
            case 4: add (f.ott, 100.0f * m, 0.0f, 100.0f); break;
            case 5: add (f.resonance, 100.0f * m, 0.0f, 100.0f); break;
            case 6: add (f.air, 100.0f * m, 0.0f, 100.0f); break;
            case 7: add (f.width, 150.0f * m, 0.0f, 150.0f); break;
            case 8: add (f.mix, m, 0.0f, 1.0f); break;
            default: break; // volume is a gain, not a frame change
        }
    }

    void updateRates (bool all) noexcept;

    XorShift& random;
    double sampleRate = 48000.0;

    // Block settings.
    double bpm = 120.0, position = -1.0;
    bool playing = false;
    int shape = 0, rate = 3, lfoTarget = volumeTarget, envTarget = 0;
    float attackMs = 5.0f, releaseMs = 150.0f, sensitivity = 50.0f;

    // Derived from the settings, with the settings they were derived from.
    double phaseStep = 0.0;
    float coefficientAttackMs = 0.0f, coefficientReleaseMs = 0.0f, thresholdSensitivity = 0.0f;
    float attackCoeff = 0.0f, releaseCoeff = 0.0f, smoothingCoeff = 0.0f;
    float threshold = -30.0f;                           // dB
    float envelopeFloor = 0.0f, envelopeCeiling = 0.0f; // linear levels of env 0 and env 1

    // State.
    double lfoPhase = 0.0;
    float lfoOut = 0.0f, held = 0.0f, follower = 0.0f, volumeDb = 0.0f;
};

} // namespace kelu
