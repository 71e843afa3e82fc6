// The engine's one-pole convention: s += (x - s) * c, with c from a time constant or a corner.
#pragma once

#include <cmath>
#include <cstdint>

#include "FastMath.h"

namespace kelu
{

inline constexpr double twoPi = 6.283185307179586476925286766559;

// c = 1 - exp(-1 / (t * rate)) for a time constant of t seconds.
inline float timeCoefficient (double seconds, double rate) noexcept
{
    return (float) (1.0 - std::exp (-1.0 / (seconds * rate)));
}

// c = 1 - exp(-2 pi f / rate) for a corner frequency f.
inline float cornerCoefficient (double hz, double rate) noexcept
{
    return (float) (1.0 - std::exp (-twoPi * hz / rate));
}

// Time coefficient from a control in milliseconds, never faster than 0.1 ms.
inline float msCoefficient (float ms, double rate) noexcept
{
    return timeCoefficient ((double) std::fmax (ms, 0.1f) * 0.001, rate);
}

// ifTrue when the condition holds, else ifFalse, picked by a bit mask rather than a branch:
// a follower compares its input with its state every sample, and a signal that wanders
// around the state would defeat branch prediction.
inline float choose (bool condition, float ifTrue, float ifFalse) noexcept
{
    const uint32_t mask = 0u - (uint32_t) condition;
    return fastmath::bitsToFloat ((fastmath::floatToBits (ifTrue) & mask) | (fastmath::floatToBits (ifFalse) & ~mask));
}

// GCC's and Clang's vector extension: four floats or ints, one SSE register.
using Float4 = float __attribute__ ((vector_size (16)));
using Int4 = int __attribute__ ((vector_size (16)));

// One step of a follower: attack coefficient while the input is above the state, else release.
// The comparison and the pick stay in the floating-point registers (a compare and a blend of
// four-float vectors, lane 0 used): the state waits on them every step, and a pick by way of an
// integer mask would add the round trip to the integer registers to that wait.
inline float follow (float state, float input, float attack, float release) noexcept
{
    const Int4 above = Float4 { input } > Float4 { state };
    const Int4 picked = ((Int4) Float4 { attack } & above) | ((Int4) Float4 { release } & ~above);
    return state + (input - state) * ((Float4) picked)[0];
}

inline float sanitise (float x) noexcept { return std::isfinite (x) ? x : 0.0f; }

} // namespace kelu
