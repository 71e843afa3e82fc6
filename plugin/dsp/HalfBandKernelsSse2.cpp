// The half-band kernels four floats at a time with SSE2, which every x86-64 processor has.
#if defined(__x86_64__) || defined(__i386__)

    #include <emmintrin.h>

    #include "HalfBandKernelBody.h"

namespace kelu::halfband
{
namespace
{
    struct Sse2Vector
    {
        using T = __m128;
        // With n = 11, the kernels take one step of 8 outputs, then a scratch step that keeps 3.
        static constexpr int width = 4;
        // Unaligned, because the taps slide the read position one float at a time.
        static T load (const float* p) noexcept { return _mm_loadu_ps (p); }
        static void store (float* p, T v) noexcept { _mm_storeu_ps (p, v); }
        static T broadcast (float x) noexcept { return _mm_set1_ps (x); }
        static T add (T a, T b) noexcept { return _mm_add_ps (a, b); }
        static T mul (T a, T b) noexcept { return _mm_mul_ps (a, b); }
        static T mulAdd (T a, T b, T acc) noexcept { return _mm_add_ps (acc, _mm_mul_ps (a, b)); }
        static void storeInterleaved (float* p, T even, T odd) noexcept
        {
            // Gives e0 o0 e1 o1, and the next line e2 o2 e3 o3, so no permute is needed.
            _mm_storeu_ps (p, _mm_unpacklo_ps (even, odd));
            _mm_storeu_ps (p + 4, _mm_unpackhi_ps (even, odd));
        }
    };
} // namespace

// The header's extern declaration gives this const external linkage; without it other files could
// not link to it.
const Kernels sse2Kernels { &upKernel<Sse2Vector>, &downKernel<Sse2Vector> };

} // namespace kelu::halfband

#endif
