// One second-order section in transposed direct form II, single precision.
#pragma once

namespace kelu
{

struct Coefficients
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f; // already divided by a0

    static constexpr Coefficients identity() noexcept { return {}; }
    bool operator== (const Coefficients& o) const noexcept
    {
        return b0 == o.b0 && b1 == o.b1 && b2 == o.b2 && a1 == o.a1 && a2 == o.a2;
    }
};

struct Biquad
{
    Coefficients c;
    float z1 = 0.0f, z2 = 0.0f;

    void setIdentity() noexcept { *this = Biquad {}; }

    float process (float x) noexcept
    {
        const float y = c.b0 * x + z1;
        z1 = c.b1 * x - c.a1 * y + z2;
        z2 = c.b2 * x - c.a2 * y;
        return y;
    }
};

// The engine's sections, one array in this order; pairs are left, right.
namespace section
{
    inline constexpr int lowShelf = 0, midPeak = 2, highShelf = 4, airShelf = 6;
    inline constexpr int resDetector = 8; // band k left at 8 + 2k, right at 9 + 2k
    inline constexpr int resCut = 18;     // band k left at 18 + 2k, right at 19 + 2k
    inline constexpr int count = 28;
}

} // namespace kelu
