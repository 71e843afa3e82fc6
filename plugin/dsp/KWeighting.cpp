// K-weighting coefficients for any sample rate, from the analogue prototypes of the
// loudness standard's 48 kHz filters.
#include "KWeighting.h"

#include <cmath>

namespace kelu
{

void KWeighted::prepare (double fs) noexcept
{
    // Stage 1: high shelf, about +4 dB above 1.7 kHz (head and ear response).
    {
        const double k = std::tan (5284.078578647628 / fs); // tan(pi * 1681.974450955533 / fs)
        const double q = 0.7071752369554196;
        const double vh = 1.5848647011308556; // 10^(3.999843853973347 / 20)
        const double vb = 1.2587209302325617; // vh^0.4996667741545416
        const double a0 = 1.0 + k / q + k * k;
        b0 = (vh + vb * k / q + k * k) / a0;
        b1 = 2.0 * (k * k - vh) / a0;
        b2 = (vh - vb * k / q + k * k) / a0;
        a1 = 2.0 * (k * k - 1.0) / a0;
        a2 = (1.0 - k / q + k * k) / a0;
    }

    // Stage 2: second-order high-pass at about 38 Hz.
    {
        const double k = std::tan (119.8061151453059 / fs); // tan(pi * 38.13547087602444 / fs)
        const double q = 0.5003270373238773;
        const double a0 = 1.0 + k / q + k * k;
        hb0 = 1.0;
        hb1 = -2.0;
        hb2 = 1.0;
        ha1 = 2.0 * (k * k - 1.0) / a0;
        ha2 = (1.0 - k / q + k * k) / a0;
    }

    clear();
}

} // namespace kelu
