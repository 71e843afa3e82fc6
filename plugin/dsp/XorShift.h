// The engine's 32-bit xorshift generator, shared by the hiss and the random LFO shape.
#pragma once

#include <cstdint>

namespace kelu
{

struct XorShift
{
    static constexpr uint32_t seed = 2463534242u;
    uint32_t state = seed;

    static constexpr uint32_t step (uint32_t s) noexcept
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }

    uint32_t next() noexcept { return state = step (state); }

    // Uniform on 2^24 steps from -1 up to just below 1.
    float nextBipolar() noexcept { return (float) (next() & 0xffffffu) * (1.0f / 8388608.0f) - 1.0f; }

    // Uniform on 2^24 steps in 0..1.
    float nextUnipolar() noexcept { return (float) (next() & 0xffffffu) * (1.0f / 16777216.0f); }
};

} // namespace kelu
