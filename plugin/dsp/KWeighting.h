// The two-stage K-weighting filter of loudness measurement (high shelf, then high-pass), in double.
#pragma once

namespace kelu
{

struct KWeighted
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;        // stage 1
    double hb0 = 1, hb1 = -2, hb2 = 1, ha1 = 0, ha2 = 0, hz1 = 0, hz2 = 0; // stage 2

    void prepare (double sampleRate) noexcept;

    double tick (double x) noexcept
    {
        const double u = b0 * x + z1;
        z1 = b1 * x - a1 * u + z2;
        z2 = b2 * x - a2 * u;
        const double y = hb0 * u + hz1;
        hz1 = hb1 * u - ha1 * y + hz2;
        hz2 = hb2 * u - ha2 * y;
        return y;
    }

    void clear() noexcept { z1 = z2 = hz1 = hz2 = 0.0; }
};

} // namespace kelu
