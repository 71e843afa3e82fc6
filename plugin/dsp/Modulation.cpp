// Modulation: block settings, host phase lock and the display shapes.
#include "Modulation.h"

#include <algorithm>

#include "OnePole.h"

namespace kelu
{

void Modulation::prepare (double newRate)
{
    sampleRate = newRate;
    smoothingCoeff = timeCoefficient (0.0015, sampleRate); // 1.5 ms on the LFO output
    updateRates (true);
}

void Modulation::reset() noexcept
{
    lfoPhase = 0.0;
    lfoOut = 0.0f;
    held = 0.0f;
    follower = 0.0f;
    volumeDb = 0.0f;
}

void Modulation::beginBlock (const Parameters& p) noexcept
{
    bpm = std::clamp (p.bpm > 0.0 ? p.bpm : 120.0, 20.0, 999.0); // a NaN tempo is taken as 120
    position = p.ppqPosition;
    playing = p.playing;
    shape = std::clamp (p.lfoShape, 0, numShapes - 1);
    rate = std::clamp (p.lfoRate, 0, numRates - 1);
    lfoTarget = std::clamp (p.lfoTarget, 0, numTargets - 1);
    envTarget = std::clamp (p.envTarget, 0, numTargets - 1);
    attackMs = p.envAttack;
    releaseMs = p.envRelease;
    sensitivity = p.envSensitivity;
    updateRates (false);

    // Host phase lock: with the transport running, one cycle spans the chosen note value
    // counted from the song's start; otherwise the phase runs on from the previous block.
    if (playing && position >= 0.0 && std::isfinite (position))
    {
        const double cycles = position / beatsPerCycle[rate];
        lfoPhase = cycles - std::floor (cycles);
        if (! (lfoPhase < 1.0))
            lfoPhase = 0.0;
    }
}

// The exp and pow work is redone only for settings that changed since the last block.
void Modulation::updateRates (bool all) noexcept
{
    phaseStep = (bpm / 60.0) / (beatsPerCycle[rate] * sampleRate);

    if (all || ! (attackMs == coefficientAttackMs))
    {
        coefficientAttackMs = attackMs;
        attackCoeff = msCoefficient (attackMs, sampleRate);
    }
    if (all || ! (releaseMs == coefficientReleaseMs))
    {
        coefficientReleaseMs = releaseMs;
        releaseCoeff = msCoefficient (releaseMs, sampleRate);
    }

    // -6 dB at sensitivity 0, -54 dB at 100; env rises from 0 there to 1 at 24 dB above it.
    if (all || ! (sensitivity == thresholdSensitivity))
    {
        thresholdSensitivity = sensitivity;
        threshold = (100.0f - sensitivity) * 0.48f - 54.0f;
        envelopeFloor = (float) std::pow (10.0, (double) threshold / 20.0);
        envelopeCeiling = (float) std::pow (10.0, ((double) threshold + 24.0) / 20.0);
    }
}

float Modulation::lfoShapeValue (int shape, float phase) noexcept
{
    shape = std::clamp (shape, 0, numShapes - 1);
    if (shape != randomShape)
        return periodicShape (shape, phase);

    // Four fixed steps, each one generator step from the seed plus the step's index.
    float x = phase - std::floor (phase);
    if (! (x < 1.0f))
        x = 0.0f;
    const int n = std::clamp ((int) std::floor (4.0f * x), 0, 3);
    const uint32_t u = XorShift::step (XorShift::seed + (uint32_t) n);
    return (float) (u & 0xffffffu) * (1.0f / 16777216.0f);
}

} // namespace kelu
