// K-weighted loudness of the dry and the processed signal, and the gain-match correction
// that keeps the processed loudness equal to the dry one.
#pragma once

#include <cmath>

#include "KWeighting.h"
#include "Stage.h"

namespace kelu
{

class LoudnessMatch
{
public:
    static constexpr double maxCorrectionDb = 18.0;

    void prepare (double rate);
    void reset() noexcept;
    void update (const Frame&) {}

    // The signal (the tape output) is multiplied in place by the gain-match gain, which compares
    // its loudness with block.dry's and fades in with block.wets. With gain match off,
    // bypassed or faded out, the signal is left untouched.
    // The work goes in four sweeps over up to 64 samples at a time: the K-weighted averages
    // (recursive), the logarithms of their ratios (each on its own, so they vectorise), the
    // correction's glide (recursive again), then the gains (vectorised powers of ten).
    void processBlock (const ChainBlock& block, int n) noexcept;

    // Processed minus dry loudness at the last sample, 0 when not measured.
    float loudnessDeltaDb() const noexcept { return deltaDb; }
    // The correction applied at the last sample.
    float gainMatchDb() const noexcept { return appliedDb; }
    // The correction the glide has reached, before the switch and the fade.
    double correctionValueDb() const noexcept { return correctionDb; }

private:
    // The four K-weighting filters (dry left, dry right, processed left, processed right) share
    // their coefficients, so their states sit side by side and the four run as one vector;
    // each lane computes exactly what KWeighted::tick computes.
    static constexpr int lanes = 4;

    KWeighted coefficients; // its own states are not used
    alignas (16) double z1[lanes] {}, z2[lanes] {}, hz1[lanes] {}, hz2[lanes] {};
    double averageCoeff = 0.0, glideCoeff = 0.0;
    double dryFloor = 0.0; // mean square of -60 LUFS
    double dryAverage = 0.0, wetAverage = 0.0, correctionDb = 0.0;
    float deltaDb = 0.0f, appliedDb = 0.0f;
};

} // namespace kelu
