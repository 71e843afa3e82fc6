// Gain match: fixed coefficients and state.
#include "LoudnessMatch.h"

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

} // namespace kelu
