// The half-band kernels eight floats at a time with AVX2. This file alone is built for it (see
// plugin/CMakeLists.txt); its kernels run only where the processor reports it. A multiply and
// an add stay two roundings, as in the reference (see HalfBandKernelBody.h), so the file is
// built without contracting them into fused multiply-adds.
#if defined(__x86_64__) || defined(__i386__)

    #include <immintrin.h>

    #include "HalfBandKernelBody.h"

namespace kelu::halfband
{
namespace
{
    struct Avx2Vector
    {
        using T = __m256;
        static constexpr int width = 8;
        static T load (const float* p) noexcept { return _mm256_loadu_ps (p); }
        static void store (float* p, T v) noexcept { _mm256_storeu_ps (p, v); }
        static T broadcast (float x) noexcept { return _mm256_set1_ps (x); }
        static T add (T a, T b) noexcept { return _mm256_add_ps (a, b); }
        static T mul (T a, T b) noexcept { return _mm256_mul_ps (a, b); }
        static T mulAdd (T a, T b, T acc) noexcept { return _mm256_add_ps (acc, _mm256_mul_ps (a, b)); }
        // unpack works within each 128-bit half; the two permutes put the halves in order.
        static void storeInterleaved (float* p, T even, T odd) noexcept
        {
            const T lo = _mm256_unpacklo_ps (even, odd);
            const T hi = _mm256_unpackhi_ps (even, odd);
            _mm256_storeu_ps (p, _mm256_permute2f128_ps (lo, hi, 0x20));
            _mm256_storeu_ps (p + 8, _mm256_permute2f128_ps (lo, hi, 0x31));
        }
    };
} // namespace

const Kernels avx2Kernels { &upKernel<Avx2Vector>, &downKernel<Avx2Vector> };

} // namespace kelu::halfband

#endif
