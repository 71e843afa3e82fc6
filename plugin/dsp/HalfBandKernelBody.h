// The half-band kernels' loops, written once over a vector type V and included by each
// instruction set's file. Everything here has internal linkage, so a file built for AVX2 never
// lends one of its functions to code that runs on a processor without it.
//
// A step computes U vectors of W consecutive outputs for both channels at once: every tap is
// broadcast once and weighs 2U independent sums, which keeps the multipliers busy while each
// sum waits for its previous term. Each output is its own lane, summed in the reference's
// order with a separate multiply and add, so every path gives the reference's results to the
// bit, and so does the engine after it, whose heavier settings would otherwise amplify the
// smallest rounding difference far above the float noise floor. Fewer than W outputs left
// over take a whole vector step into a scratch block (the lines have W samples to spare after
// their end), of which only those outputs are kept.
#pragma once

#include "HalfBandKernels.h"

namespace kelu::halfband
{
namespace
{

    // One float at a time: the plain path, for processors without the vector ones.
    struct ScalarVector
    {
        using T = float;
        static constexpr int width = 1;
        static T load (const float* p) noexcept { return *p; }
        static void store (float* p, T v) noexcept { *p = v; }
        static T broadcast (float x) noexcept { return x; }
        static T add (T a, T b) noexcept { return a + b; }
        static T mul (T a, T b) noexcept { return a * b; }
        static T mulAdd (T a, T b, T acc) noexcept { return acc + a * b; }
        static void storeInterleaved (float* p, T even, T odd) noexcept
        {
            p[0] = even;
            p[1] = odd;
        }
    };

    template <typename V, int U>
    struct Sums
    {
        typename V::T v[2][U];

        // The symmetric sums for outputs i .. i + U*W - 1 of both channels.
        inline Sums (const float* const* x, const float* taps, int numTaps, int i) noexcept
        {
            constexpr int W = V::width;
            const int far = 2 * numTaps - 1;
            const auto g0 = V::broadcast (taps[0]);
            for (int c = 0; c < 2; ++c)
                for (int u = 0; u < U; ++u)
                {
                    const float* p = x[c] + i + u * W;
                    v[c][u] = V::mul (V::add (V::load (p), V::load (p + far)), g0);
                }
            for (int m = 1; m < numTaps; ++m)
            {
                const auto g = V::broadcast (taps[m]);
                for (int c = 0; c < 2; ++c)
                    for (int u = 0; u < U; ++u)
                    {
                        const float* p = x[c] + i + u * W;
                        v[c][u] = V::mulAdd (V::add (V::load (p + m), V::load (p + far - m)), g, v[c][u]);
                    }
            }
        }
    };

    // Outputs i .. i + U*W - 1, written from out[channel] + 2 * (i - first).
    template <typename V, int U>
    inline void upStep (const UpArgs& a, int i, float* const* out, int first) noexcept
    {
        constexpr int W = V::width;
        const Sums<V, U> s (a.line, a.taps, a.numTaps, i);
        const auto centre = V::broadcast (a.centre);
        for (int c = 0; c < 2; ++c)
            for (int u = 0; u < U; ++u)
            {
                const int k = i + u * W;
                V::storeInterleaved (out[c] + 2 * (k - first), s.v[c][u], V::mul (V::load (a.line[c] + k + a.numTaps), centre));
            }
    }

    // Outputs i .. i + U*W - 1, written from out[channel] + i - first.
    template <typename V, int U>
    inline void downStep (const DownArgs& a, int i, float* const* out, int first) noexcept
    {
        constexpr int W = V::width;
        const Sums<V, U> s (a.even, a.taps, a.numTaps, i);
        const auto centre = V::broadcast (a.centre);
        for (int c = 0; c < 2; ++c)
            for (int u = 0; u < U; ++u)
            {
                const int k = i + u * W;
                V::store (out[c] + k - first, V::mulAdd (V::load (a.odd[c] + k), centre, s.v[c][u]));
            }
    }

    template <typename V>
    void upKernel (const UpArgs& a) noexcept
    {
        constexpr int W = V::width;
        int i = 0;
        for (; i + 2 * W <= a.n; i += 2 * W)
            upStep<V, 2> (a, i, a.out, 0);
        for (; i + W <= a.n; i += W)
            upStep<V, 1> (a, i, a.out, 0);
        if (const int left = a.n - i; left > 0)
        {
            float scratch[2][2 * W];
            float* const out[2] = { scratch[0], scratch[1] };
            upStep<V, 1> (a, i, out, i);
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < 2 * left; ++k)
                    a.out[c][2 * i + k] = scratch[c][k];
        }
    }

    template <typename V>
    void downKernel (const DownArgs& a) noexcept
    {
        constexpr int W = V::width;
        int i = 0;
        for (; i + 2 * W <= a.n; i += 2 * W)
            downStep<V, 2> (a, i, a.out, 0);
        for (; i + W <= a.n; i += W)
            downStep<V, 1> (a, i, a.out, 0);
        if (const int left = a.n - i; left > 0)
        {
            float scratch[2][W];
            float* const out[2] = { scratch[0], scratch[1] };
            downStep<V, 1> (a, i, out, i);
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < left; ++k)
                    a.out[c][i + k] = scratch[c][k];
        }
    }

} // namespace
} // namespace kelu::halfband
