// Eight steps of a one-pole low-pass, s += (x - s) c, at once, in one vector of eight floats:
// for recursions at the oversampled rate, where one step at a time waits on the one before.
#pragma once

#include <cstring>

#include "OnePole.h"

// These functions take and return vectors, whose calling convention depends on whether AVX is
// enabled; a caller compiled for AVX2 (KELU_WIDE_VECTOR_CLONES) must never call a baseline copy,
// so they are always inlined, and the compiler's note about the convention is silenced.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

#define KELU_VECTOR_INLINE inline __attribute__ ((always_inline))

namespace kelu
{

// GCC's and Clang's vector extension: eight floats, one AVX register (two SSE registers on a
// processor without AVX). Element-wise arithmetic; lanes are indexed like an array.
using Float8 = float __attribute__ ((vector_size (32)));

KELU_VECTOR_INLINE Float8 load8 (const float* p) noexcept
{
    Float8 v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

KELU_VECTOR_INLINE void store8 (float* p, Float8 v) noexcept { std::memcpy (p, &v, sizeof v); }

KELU_VECTOR_INLINE Float8 broadcast8 (float x) noexcept { return Float8 {} + x; }

using Int8 = int __attribute__ ((vector_size (32)));

KELU_VECTOR_INLINE Float8 abs8 (Float8 x) noexcept { return (Float8) ((Int8) x & 0x7fffffff); }

// Lane by lane what std::max (a, b) gives: b where a < b, else a.
KELU_VECTOR_INLINE Float8 max8 (Float8 a, Float8 b) noexcept
{
    const Int8 less = a < b;
    return (Float8) (((Int8) b & less) | ((Int8) a & ~less));
}

// Eight followers side by side, each lane exactly the step of follow() with its own values.
KELU_VECTOR_INLINE Float8 follow8 (Float8 state, Float8 input, Float8 attack, Float8 release) noexcept
{
    const Int8 above = input > state;
    const Float8 c = (Float8) (((Int8) attack & above) | ((Int8) release & ~above));
    return state + (input - state) * c;
}

// The run splits into the response to the input from a zero state, p_k = sum over j <= k of
// c a^(k-j) x_j with a = 1 - c, and the state's part: s_k = s0 + (p_k - g_k s0), where g_k is
// the same response to a constant 1. p is a prefix sum, formed in three steps that add lanes
// 1, 2 and 4 back, weighted by a, a^2 and a^4; it does not depend on the state, so from one
// run to the next only a multiply, a subtract, an add and a broadcast wait on each other. A
// constant input equal to the state leaves it in place to within float rounding, as in the
// plain recursion, whose results these differ from by float rounding only.
class OnePoleRun
{
public:
    void setCoefficient (float c) noexcept
    {
        if (c == coefficient)
            return;
        coefficient = c;
        const double a = 1.0 - (double) c;
        const float a1 = (float) a, a2 = (float) (a * a), a4 = (float) (a * a * a * a);
        gain = broadcast8 (c);
        // A lane with nothing that far back gets weight 0.
        back1 = Float8 { 0.0f, a1, a1, a1, a1, a1, a1, a1 };
        back2 = Float8 { 0.0f, 0.0f, a2, a2, a2, a2, a2, a2 };
        back4 = Float8 { 0.0f, 0.0f, 0.0f, 0.0f, a4, a4, a4, a4 };
        stepResponse = fromZero (broadcast8 (1.0f));
    }

    // The eight states after each step from state (every lane holding the same value), which
    // then holds the last of them in every lane.
    KELU_VECTOR_INLINE Float8 run (Float8 x, Float8& state) const noexcept
    {
        const Float8 s = state + (fromZero (x) - stepResponse * state);
        state = __builtin_shufflevector (s, s, 7, 7, 7, 7, 7, 7, 7, 7);
        return s;
    }

private:
    // The response from a zero state. The lanes rotate rather than shift (one instruction
    // fewer): the lanes that come round from the end are multiplied by a weight of 0. Only a
    // non-finite product, which ruins the plain recursion's state as well, spreads to the
    // other lanes of its run.
    KELU_VECTOR_INLINE Float8 fromZero (Float8 x) const noexcept
    {
        Float8 p = x * gain;
        p += back1 * __builtin_shufflevector (p, p, 7, 0, 1, 2, 3, 4, 5, 6);
        p += back2 * __builtin_shufflevector (p, p, 6, 7, 0, 1, 2, 3, 4, 5);
        p += back4 * __builtin_shufflevector (p, p, 4, 5, 6, 7, 0, 1, 2, 3);
        return p;
    }

    float coefficient = -1.0f; // none yet
    Float8 gain {}, back1 {}, back2 {}, back4 {}, stepResponse {};
};

} // namespace kelu

#pragma GCC diagnostic pop
