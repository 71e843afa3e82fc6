// The inner loops of the half-band FIR stages, once per instruction set (plain C++, SSE2 and
// AVX2), behind a table of function pointers picked at run time.
//
// A half-band filter of 4T - 1 taps has every other tap zero except the centre one, and its
// taps are symmetric, so each output needs only T products, each of a tap and the sum of the
// two samples it weighs. Both kernels compute that symmetric sum over a line x holding 2T - 1
// samples of history followed by the new samples:
//   s[i] = sum over m = 0 .. T-1 of taps[m] * (x[i + m] + x[i + 2T - 1 - m])
// summed in that order of m (the reference stage's order). The up kernel writes s[i] and the
// centre tap's output x[i + T] * centre as the even and odd samples of the doubled rate; the
// down kernel adds odd[i] * centre to s[i], odd holding T samples of history before the new ones.
#pragma once

namespace kelu::halfband
{

// Every line has 8 readable samples after its n new ones (the vector kernels read past the end
// for the last few outputs and drop what they compute from there).
struct UpArgs
{
    const float* line[2]; // per channel: 2T - 1 samples of history, then n new samples
    float* out[2];        // per channel: 2n samples, even and odd interleaved
    const float* taps;    // T taps
    int numTaps;
    float centre;
    int n;
};

struct DownArgs
{
    const float* even[2]; // per channel: 2T - 1 samples of history, then n new even samples
    const float* odd[2];  // per channel: T samples of history, then n new odd samples
    float* out[2];        // per channel: n samples
    const float* taps;
    int numTaps;
    float centre;
    int n;
};

struct Kernels
{
    void (*up) (const UpArgs&) noexcept;
    void (*down) (const DownArgs&) noexcept;
};

// Which kernels to use: `best` is what the processor running the code supports; the others
// force one path (the tests run each of them).
enum class Path
{
    best,
    scalar,
    sse2,
    avx2
};

bool isAvailable (Path path) noexcept;          // compiled in and supported by this processor
const Kernels& kernelsFor (Path path) noexcept; // an unavailable path falls back to `best`
Path bestPath() noexcept;

// The kernels of each instruction set (defined in their own files, built with their flags).
extern const Kernels scalarKernels;
#if defined(__x86_64__) || defined(__i386__)
extern const Kernels sse2Kernels;
extern const Kernels avx2Kernels;
#endif

} // namespace kelu::halfband
