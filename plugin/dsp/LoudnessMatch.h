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
        processBlock (&f, &t, &taps.dry, &taps.wet, 1);
    }

    // process over n samples: frames, tape outputs t (in place), dry signals and wet amounts.
    // The work goes in three sweeps over up to 64 samples at a time: the K-weighted averages
    // (recursive), the logarithms of their ratios (each on its own, so they overlap), then the
    // correction's glide and the gains; every sample gets exactly the arithmetic of process.
    void processBlock (const Frame* frames, Stereo* t, const Stereo* dry, const float* wets, int n) noexcept
    {
        constexpr int span = 64;
        double ratioDb[span];
        bool measured[span];

        for (int start = 0; start < n; start += span)
        {
            const int m = n - start < span ? n - start : span;
            const Frame* f = frames + start;
            Stereo* out = t + start;

            for (int j = 0; j < m; ++j)
            {
                const double in[lanes] = { dry[start + j].left, dry[start + j].right, out[j].left, out[j].right };
                double k[lanes];
                weighting (in, k);
                dryAverage += (k[0] * k[0] + k[1] * k[1] - dryAverage) * averageCoeff;
                wetAverage += (k[2] * k[2] + k[3] * k[3] - wetAverage) * averageCoeff;

                // Measured only while the dry signal is above -60 LUFS (K-weighted, ungated) and
                // the processed one is not silent; otherwise the correction holds its value.
                measured[j] = dryAverage > dryFloor && wetAverage > 1.0e-16;
                ratioDb[j] = measured[j] ? dryAverage / wetAverage : 1.0;
            }

            for (int j = 0; j < m; ++j)
                if (measured[j])
                    ratioDb[j] = 10.0 * std::log10 (ratioDb[j]);

            for (int j = 0; j < m; ++j)
            {
                if (measured[j])
                {
                    const double dryOverWetDb = ratioDb[j];
                    const double target = dryOverWetDb < -maxCorrectionDb ? -maxCorrectionDb
                                          : (dryOverWetDb > maxCorrectionDb ? maxCorrectionDb : dryOverWetDb);
                    correctionDb += (target - correctionDb) * glideCoeff;
                    deltaDb = (float) -dryOverWetDb;
                }
                else
                {
                    deltaDb = 0.0f;
                }

                const float fade = processingFade (wets[start + j], f[j].warmthAmount);
                appliedDb = (float) ((double) ((1.0f - f[j].bypass) * f[j].gainMatch * fade) * correctionDb);
                if (appliedDb == 0.0f)
                {
                    appliedDb = 0.0f; // never publish -0
                    continue;
                }

                const float gain = std::exp (appliedDb * 0.11512925f); // 10^(dB / 20)
                out[j].left *= gain;
                out[j].right *= gain;
            }
        }
    }

    // Processed minus dry loudness at the last sample, 0 when not measured.
    float loudnessDeltaDb() const noexcept { return deltaDb; }
    // The correction applied at the last sample.
    float gainMatchDb() const noexcept { return appliedDb; }
    // The correction the glide has reached, before the switch and the fade.
    double correctionValueDb() const noexcept { return correctionDb; }

private:
    // The four K-weighting filters (dry left, dry right, processed left, processed right) share
    // their coefficients, so their states sit side by side and the four run as one vectorised
    // loop; each lane computes exactly what KWeighted::tick computes.
    static constexpr int lanes = 4;
    void weighting (const double* x, double* y) noexcept
    {
        const KWeighted& c = coefficients;
        for (int j = 0; j < lanes; ++j)
        {
            const double u = c.b0 * x[j] + z1[j];
            z1[j] = c.b1 * x[j] - c.a1 * u + z2[j];
            z2[j] = c.b2 * x[j] - c.a2 * u;
            const double out = c.hb0 * u + hz1[j];
            hz1[j] = c.hb1 * u - c.ha1 * out + hz2[j];
            hz2[j] = c.hb2 * u - c.ha2 * out;
            y[j] = out;
        }
    }

    KWeighted coefficients; // its own states are not used
    alignas (16) double z1[lanes] {}, z2[lanes] {}, hz1[lanes] {}, hz2[lanes] {};
    double averageCoeff = 0.0, glideCoeff = 0.0;
    double dryFloor = 0.0; // mean square of -60 LUFS
    double dryAverage = 0.0, wetAverage = 0.0, correctionDb = 0.0;
    float deltaDb = 0.0f, appliedDb = 0.0f;
};

} // namespace kelu
