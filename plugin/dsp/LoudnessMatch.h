// K-weighted loudness of the dry and the processed signal, and the gain-match correction
// that keeps the processed loudness equal to the dry one.
#pragma once

#include <cmath>

#include "KWeighting.h"
#include "Stage.h"

namespace kelu
{

// How far the finishing stages (gain match, ceiling) are faded in: 0 with nothing audible
// of the processing, fully in from wet x warmth 0.1.
inline float processingFade (float wet, float warmthAmount) noexcept
{
    const float s = 10.0f * wet * warmthAmount;
    return s > 0.0f ? (s < 1.0f ? s : 1.0f) : 0.0f;
}

class LoudnessMatch
{
public:
    static constexpr double maxCorrectionDb = 18.0;

    explicit LoudnessMatch (StageResources) {}

    void prepare (double rate);
    void reset() noexcept;
    void update (const Frame&) {}

    // d = taps.dry (the dry lookahead signal), t = the tape output, multiplied in place by the
    // gain-match gain. With gain match off, bypassed or faded out, t is left untouched.
    void process (const Frame& f, Stereo& t, ChainTaps& taps, BlockMeters&) noexcept
    {
        const double dl = dryLeft.tick (taps.dry.left), dr = dryRight.tick (taps.dry.right);
        const double tl = wetLeft.tick (t.left), tr = wetRight.tick (t.right);
        dryAverage += (dl * dl + dr * dr - dryAverage) * averageCoeff;
        wetAverage += (tl * tl + tr * tr - wetAverage) * averageCoeff;

        // Measured only while the dry signal is above -60 LUFS (K-weighted, ungated) and the
        // processed one is not silent; otherwise the correction holds its value.
        if (dryAverage > dryFloor && wetAverage > 1.0e-16)
        {
            const double dryOverWetDb = 10.0 * std::log10 (dryAverage / wetAverage);
            const double target = dryOverWetDb < -maxCorrectionDb ? -maxCorrectionDb
                                  : (dryOverWetDb > maxCorrectionDb ? maxCorrectionDb : dryOverWetDb);
            correctionDb += (target - correctionDb) * glideCoeff;
            deltaDb = (float) -dryOverWetDb;
        }
        else
        {
            deltaDb = 0.0f;
        }

        const float fade = processingFade (taps.wet, f.warmthAmount);
        appliedDb = (float) ((double) ((1.0f - f.bypass) * f.gainMatch * fade) * correctionDb);
        if (appliedDb == 0.0f)
        {
            appliedDb = 0.0f; // never publish -0
            return;
        }

        const float gain = std::exp (appliedDb * 0.11512925f); // 10^(dB / 20)
        t.left *= gain;
        t.right *= gain;
    }

    // Processed minus dry loudness at the last sample, 0 when not measured.
    float loudnessDeltaDb() const noexcept { return deltaDb; }
    // The correction applied at the last sample.
    float gainMatchDb() const noexcept { return appliedDb; }
    // The correction the glide has reached, before the switch and the fade.
    double correctionValueDb() const noexcept { return correctionDb; }

private:
    KWeighted dryLeft, dryRight, wetLeft, wetRight;
    double averageCoeff = 0.0, glideCoeff = 0.0;
    double dryFloor = 0.0; // mean square of -60 LUFS
    double dryAverage = 0.0, wetAverage = 0.0, correctionDb = 0.0;
    float deltaDb = 0.0f, appliedDb = 0.0f;
};

} // namespace kelu
