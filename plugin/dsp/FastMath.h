// Elementary functions for the engine's per-sample loops, written so that a loop over them
// can vectorise: no library calls, no tables, no branches (both halves of a piecewise
// function are computed and one is selected). They agree with the standard library to
// within float rounding:
//   tanh  float, at most 1.06 ulp from the exact value over every float input (the standard
//         library's tanhf reaches 2.2 ulp); exact limits, signs, zeros and NaN.
//   log10 float, within 2 ulp of the exact value for every positive float; log10(1) = 0,
//         0 gives -inf, +inf gives +inf, a negative number or NaN gives NaN.
//   exp10 float, 10^x within 2 ulp of the exact value wherever the result is a normal
//         float; exp10(0) = 1 exactly, 0 for x below -37.9, +inf above the finite range, and
//         NaN for NaN.
//   sin   double, for the phase of an oscillator (|x| up to a few thousand radians), within
//         a few units in the last place of a double, far below what a float result can show.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// For the engine's hot loops: on x86 the function is compiled twice, for AVX2 (eight floats at
// a time, and its three-operand instructions) and for the baseline, and the processor picks one
// when the library loads. AVX2 without FMA does the same operations as the baseline, so both give the same results.
// Clang accepts the attribute only on a function's first declaration, so it is left to GCC.
#if defined(__GNUC__) && ! defined(__clang__) && (defined(__x86_64__) || defined(__i386__)) && defined(__has_attribute)
    #if __has_attribute(target_clones)
        #define KELU_WIDE_VECTOR_CLONES __attribute__ ((target_clones ("avx2", "default")))
    #endif
#endif
#ifndef KELU_WIDE_VECTOR_CLONES
    #define KELU_WIDE_VECTOR_CLONES
#endif

namespace kelu::fastmath
{

inline float bitsToFloat (uint32_t u) noexcept
{
    float f;
    std::memcpy (&f, &u, sizeof f);
    return f;
}

inline uint32_t floatToBits (float f) noexcept
{
    uint32_t u;
    std::memcpy (&u, &f, sizeof u);
    return u;
}

// Hyperbolic tangent. Below 0.75 an odd polynomial, tanh(x) = x + x^3 P(x^2), near-minimax over
// [0, 0.75]; from there 1 - 2 / (exp(2x) + 1), with exp from a Cody-Waite reduction by ln 2
// and a degree-7 polynomial. Beyond 9.5 the result is 1 to float precision, so the argument
// is held there (which keeps exp finite); a NaN passes through. The piece and the hold are
// chosen with integer masks on the bit pattern, as floating-point selects would keep the
// compiler from vectorising (a comparison may trap).
inline float tanh (float x) noexcept
{
    constexpr int32_t holdBits = 0x41180000, infinityBits = 0x7f800000, pieceBits = 0x3f400000; // 9.5, inf, 0.75
    const uint32_t bits = floatToBits (x);
    const int32_t magnitudeBits = (int32_t) (bits & 0x7fffffffu);
    const int32_t hold = -(int32_t) (magnitudeBits > holdBits) & -(int32_t) (magnitudeBits <= infinityBits);
    const float d = bitsToFloat ((uint32_t) ((magnitudeBits & ~hold) | (holdBits & hold)));

    // Both polynomials in Estrin's form: shorter chains of dependent operations than Horner's,
    // so that more independent samples overlap in a vectorised loop.
    const float s = d * d, s2 = s * s, s4 = s2 * s2;
    const float p = (-0.333333333f + 0.133333226f * s) + s2 * (-0.0539651677f + 0.0218357814f * s)
                    + s4 * ((-0.00868471699f + 0.00308992639f * s) + s2 * -0.000696533033f);
    const float nearZero = d + d * (s * p);

    // exp(t) = 2^k exp(r), t = k ln 2 + r, |r| <= ln 2 / 2; k rounded by the 1.5 x 2^23 shift.
    const float t = 2.0f * d;
    const float shifted = t * 1.44269504f + 12582912.0f;
    const float k = shifted - 12582912.0f;
    const float r = (t - k * 0.693145751953125f) - k * 1.42860682e-6f; // ln 2 in two parts
    const float r2 = r * r;
    const float q = (0.5f + 0.166666667f * r) + r2 * ((0.0416664650f + 0.00833331093f * r) + r2 * (0.00139336410f + 0.000198909809f * r));
    const float expR = 1.0f + (r + r2 * q);
    // 2^k, k in 0..28, built from the shifted sum's bits rather than by converting k to an integer
    // (undefined for a NaN input): those bits are 0x4b400000 + k, so adding the exponent bias 127
    // and shifting the sum up by 23 leaves (k + 127) << 23, the high bits falling off the top.
    const float scale = bitsToFloat ((floatToBits (shifted) + 127u) << 23);
    const float away = 1.0f - 2.0f / (expR * scale + 1.0f);

    const int32_t near = -(int32_t) (magnitudeBits < pieceBits);
    const int32_t chosen = ((int32_t) floatToBits (nearZero) & near) | ((int32_t) floatToBits (away) & ~near);
    return bitsToFloat ((uint32_t) chosen | (bits & 0x80000000u));
}

// Base-10 logarithm. x = 2^e m with m in [sqrt(1/2), sqrt(2)) (a subnormal x is first scaled
// by 2^23); ln m = f - f^2/2 + f^3 P(f) with f = m - 1 and a degree-8 near-minimax P; then
// log10 x = e log10(2) + ln(m) log10(e), both constants split in a short head and a tail
// so that the large products stay exact. Special inputs are selected with integer masks.
inline float log10 (float x) noexcept
{
    const uint32_t bits = floatToBits (x);
    const int32_t subnormal = -(int32_t) (bits < 0x00800000u);
    const uint32_t scaled = (floatToBits (x * 8388608.0f) & (uint32_t) subnormal) | (bits & ~(uint32_t) subnormal);

    const int32_t aboveRootTwo = -(int32_t) ((scaled & 0x007fffffu) > 0x003504f3u); // m >= sqrt(2): halve it
    const float e = (float) ((int32_t) (scaled >> 23) - 127 - (23 & subnormal) - aboveRootTwo);
    const float f = bitsToFloat (((scaled & 0x007fffffu) | 0x3f800000u) - (0x00800000u & (uint32_t) aboveRootTwo)) - 1.0f;

    // P in Estrin's form, as in tanh: a short block's loop is one vector, whose time is this chain's length.
    const float z = f * f, z2 = z * z, z4 = z2 * z2;
    const float p = ((3.3333331174e-1f - 2.4999993993e-1f * f) + z * (2.0000714765e-1f - 1.6668057665e-1f * f))
                    + z2 * ((1.4249322787e-1f - 1.2420140846e-1f * f) + z * (1.1676998740e-1f - 1.1514610310e-1f * f))
                    + z4 * 7.0376836292e-2f;
    const float y = p * f * z - 0.5f * z; // ln(1 + f) - f

    constexpr float log10OfEHead = 4.3359375e-1f, log10OfETail = 7.00731903251827651129e-4f;
    constexpr float log10OfTwoHead = 3.0078125e-1f, log10OfTwoTail = 2.48745663981195213739e-4f;
    float result = y * log10OfETail;
    result += f * log10OfETail;
    result += e * log10OfTwoTail;
    result += y * log10OfEHead;
    result += f * log10OfEHead;
    result += e * log10OfTwoHead;

    // 0 (either sign) gives -inf; +inf gives +inf; negative numbers and NaN give NaN.
    const int32_t zero = -(int32_t) ((bits & 0x7fffffffu) == 0);
    const int32_t infinite = -(int32_t) (bits == 0x7f800000u);
    const int32_t invalid = -(int32_t) (bits > 0x7f800000u) & ~zero;
    uint32_t out = floatToBits (result);
    out = (out & ~(uint32_t) zero) | (0xff800000u & (uint32_t) zero);
    out = (out & ~(uint32_t) infinite) | (0x7f800000u & (uint32_t) infinite);
    out = (out & ~(uint32_t) invalid) | (0x7fc00000u & (uint32_t) invalid);
    return bitsToFloat (out);
}

// Ten to the power x. x = k log10(2) + r with k a whole number and |r| <= log10(2) / 2
// (log10(2) split so that k times its head is exact); 10^r = 1 + r P(r) with a degree-5 P, and
// 2^k goes into the exponent bits. x is held within [-37.9, 38.6] so that k stays in range;
// outside, the result is 0 or +inf; a NaN is selected back at the end.
inline float exp10 (float x) noexcept
{
    constexpr float lowest = -37.9f, highest = 38.6f;
    const float held = x >= lowest ? (x <= highest ? x : highest) : lowest; // a NaN is held at lowest
    const float k = (held * 3.32192809f + 12582912.0f) - 12582912.0f;       // round (x log2(10)) by the 1.5 x 2^23 shift
    const float r = (held - k * 3.00781250e-1f) - k * 2.48745663981195213739e-4f;

    const float r2 = r * r; // P in Estrin's form, as in log10
    const float p = (2.302585167056758f + 2.650948748208892f * r) + r2 * (2.034649854009453f + 1.171292686296281f * r)
                    + (r2 * r2) * (5.420251702225484e-1f + 2.063216740311022e-1f * r);
    const float tenToR = 1.0f + r * p;

    // 2^k in two halves, so that k = 128 (10^38.6 rounds there) still has a normal factor.
    const int32_t kInt = (int32_t) k;
    const float halfScale = bitsToFloat ((uint32_t) ((kInt >> 1) + 127) << 23);
    const float otherHalf = bitsToFloat ((uint32_t) ((kInt - (kInt >> 1)) + 127) << 23);
    const float result = tenToR * halfScale * otherHalf;

    const uint32_t underflow = (uint32_t) - (int32_t) (x < lowest);
    const uint32_t overflow = (uint32_t) - (int32_t) (x > highest);
    const uint32_t notANumber = (uint32_t) - (int32_t) ((floatToBits (x) & 0x7fffffffu) > 0x7f800000u);
    uint32_t out = floatToBits (result) & ~underflow;
    out = (out & ~overflow) | (0x7f800000u & overflow);
    out = (out & ~notANumber) | (floatToBits (x) & notANumber);
    return bitsToFloat (out);
}

// Sine in double. x = n pi/2 + r with |r| <= pi/4 (pi/2 split in two parts, the first with
// 20 trailing zero bits so that n times it is exact); sin r and cos r from minimax polynomials
// over [-pi/4, pi/4], chosen and signed by the quadrant n mod 4.
inline double sin (double x) noexcept
{
    constexpr double shift = 6755399441055744.0; // 1.5 x 2^52: adding it rounds to an integer
    const double shifted = x * 0.6366197723675814 + shift;
    const double n = shifted - shift;
    const double r = (x - n * 1.5707963267341256) - n * 6.077100506506192e-11;
    const double z = r * r;

    double ps = 1.5918129294866608e-10;
    ps = ps * z - 2.5051131845003624e-08;
    ps = ps * z + 2.755731610255244e-06;
    ps = ps * z - 0.00019841269836758574;
    ps = ps * z + 0.008333333333330948;
    ps = ps * z - 0.16666666666666666;
    const double sinR = r + r * z * ps;

    double pc = -1.1382632425521717e-11;
    pc = pc * z + 2.08761462684032e-09;
    pc = pc * z - 2.7557317271729793e-07;
    pc = pc * z + 2.480158729876569e-05;
    pc = pc * z - 0.0013888888888887398;
    pc = pc * z + 0.041666666666666664;
    const double cosR = 1.0 - 0.5 * z + z * z * pc;

    // n mod 4 from the low bits of the shifted sum, which hold n in two's complement.
    uint64_t quadrant;
    std::memcpy (&quadrant, &shifted, sizeof quadrant);
    const double y = (quadrant & 1) != 0 ? cosR : sinR;
    return (quadrant & 2) != 0 ? -y : y;
}

} // namespace kelu::fastmath
