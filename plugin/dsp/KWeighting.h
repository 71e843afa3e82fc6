// The two-stage K-weighting filter of loudness measurement (high shelf, then high-pass), in double.
#pragma once

namespace kelu
{

struct KWeighted
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;         // stage 1
    double hb0 = 1, hb1 = -2, hb2 = 1, ha1 = 0, ha2 = 0, hz1 = 0, hz2 = 0; // stage 2

    void prepare (double sampleRate) noexcept;

    double tick (double x) noexcept
    {
        double y;
        step (x, y, z1, z2, hz1, hz2);
        return y;
    }

    // One step of both stages with these coefficients and the given states, for one sample or
    // for a vector of samples (each lane a filter of its own).
    template <typename Value>
    void step (const Value& x, Value& y, Value& s1, Value& s2, Value& h1, Value& h2) const noexcept
    {
        const Value u = b0 * x + s1;
        s1 = b1 * x - a1 * u + s2;
        s2 = b2 * x - a2 * u;
        y = hb0 * u + h1;
        h1 = hb1 * u - ha1 * y + h2;
        h2 = hb2 * u - ha2 * y;
    }

    void clear() noexcept { z1 = z2 = hz1 = hz2 = 0.0; }
};

} // namespace kelu
