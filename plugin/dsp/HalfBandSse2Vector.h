// Four floats at a time with SSE2: the vector of the SSE2 kernels, and the AVX2 kernels' half
// vector. Included inside an anonymous namespace of kelu::halfband, so that each instruction
// set's file keeps its own copy, built with its own flags.
// The file that includes it includes <emmintrin.h> (or <immintrin.h>) first.
#pragma once

struct Sse2Vector
{
    using T = __m128;
    static constexpr int width = 4;
    static T load (const float* p) noexcept { return _mm_loadu_ps (p); }
    static void store (float* p, T v) noexcept { _mm_storeu_ps (p, v); }
    static T broadcast (float x) noexcept { return _mm_set1_ps (x); }
    static T add (T a, T b) noexcept { return _mm_add_ps (a, b); }
    static T mul (T a, T b) noexcept { return _mm_mul_ps (a, b); }
    static T mulAdd (T a, T b, T acc) noexcept { return _mm_add_ps (acc, _mm_mul_ps (a, b)); }
    static void storeInterleaved (float* p, T even, T odd) noexcept
    {
        _mm_storeu_ps (p, _mm_unpacklo_ps (even, odd));
        _mm_storeu_ps (p + 4, _mm_unpackhi_ps (even, odd));
    }
};
