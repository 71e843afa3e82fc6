// Gain match: fixed coefficients and state.
#include "LoudnessMatch.h"

#include <algorithm>
#include <cstring>

#include "ControlLaws.h"
#include "FastMath.h"
#include "OnePole.h"

namespace kelu
{

void LoudnessMatch::prepare (double rate)
{
    coefficients.prepare (rate);

    averageCoeff = timeCoefficient (0.4, rate); // 400 ms loudness averages
    glideCoeff = timeCoefficient (0.6, rate);   // 600 ms correction glide

    // Loudness = 10 log10(mean square) - 0.691: -60 LUFS is this mean square.
    dryFloor = std::pow (10.0, (-60.0 + 0.691) / 10.0);
}

void LoudnessMatch::reset() noexcept
{
    for (int j = 0; j < lanes; ++j)
        z1[j] = z2[j] = hz1[j] = hz2[j] = 0.0;

    dryAverage = wetAverage = correctionDb = 0.0;
    deltaDb = appliedDb = 0.0f;
}

KELU_WIDE_VECTOR_CLONES void LoudnessMatch::processBlock (const ChainBlock& block, int n) noexcept
{
    const Frame* const frames = block.frames;
    Stereo* const processed = block.signal;
    const Stereo* const dry = block.dry;
    const float* const wets = block.wets;

    constexpr int span = 64;
    double ratioDb[span];
    bool measured[span];
    float gainExponent[span]; // the gains as powers of ten

    // The filters' states as vectors of the four lanes.
    using Lanes = double __attribute__ ((vector_size (lanes * sizeof (double))));
    Lanes s1, s2, h1, h2;
    std::memcpy (&s1, z1, sizeof s1);
    std::memcpy (&s2, z2, sizeof s2);
    std::memcpy (&h1, hz1, sizeof h1);
    std::memcpy (&h2, hz2, sizeof h2);

    for (int start = 0; start < n; start += span)
    {
        const int count = n - start < span ? n - start : span;
        const Frame* chunkFrames = frames + start;
        Stereo* out = processed + start;

        for (int j = 0; j < count; ++j)
        {
            const Lanes inputs = { dry[start + j].left, dry[start + j].right, out[j].left, out[j].right };
            Lanes weighted;
            coefficients.step (inputs, weighted, s1, s2, h1, h2);

            dryAverage += (weighted[0] * weighted[0] + weighted[1] * weighted[1] - dryAverage) * averageCoeff;
            wetAverage += (weighted[2] * weighted[2] + weighted[3] * weighted[3] - wetAverage) * averageCoeff;

            // Measured only while the dry signal is above -60 LUFS (K-weighted, ungated) and
            // the processed one is not silent; otherwise the correction holds its value.
            measured[j] = dryAverage > dryFloor && wetAverage > 1.0e-16;
            ratioDb[j] = measured[j] ? dryAverage / wetAverage : 1.0;
        }

        // The ratio's logarithm to float precision, which is all that the float gain keeps of it
        // (ratios beyond +-370 dB, far outside the correction's range, read as +-370 dB).
        for (int j = 0; j < count; ++j)
            ratioDb[j] = 10.0 * (double) fastmath::log10 ((float) std::clamp (ratioDb[j], 1.0e-37, 1.0e37));

        for (int j = 0; j < count; ++j)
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

            const float fade = law::processingFade (wets[start + j], chunkFrames[j].warmthAmount);
            appliedDb = (float) ((double) ((1.0f - chunkFrames[j].bypass) * chunkFrames[j].gainMatch * fade) * correctionDb);
            if (appliedDb == 0.0f)
                appliedDb = 0.0f; // never publish -0
            gainExponent[j] = appliedDb / 20.0f;
        }

        // A correction of 0 dB gives a gain of exactly 1, which leaves the samples as they are.
        for (int j = 0; j < count; ++j)
        {
            const float gain = fastmath::exp10 (gainExponent[j]);
            out[j].left *= gain;
            out[j].right *= gain;
        }
    }

    std::memcpy (z1, &s1, sizeof s1);
    std::memcpy (z2, &s2, sizeof s2);
    std::memcpy (hz1, &h1, sizeof h1);
    std::memcpy (hz2, &h2, sizeof h2);
}

} // namespace kelu
