// The plain C++ half-band kernels, and the choice of kernels for the processor at hand.
#include "HalfBandKernelBody.h"

namespace kelu::halfband
{

// Instantiates the shared loops for one float at a time and picks a kernel table by Path.
// kernelsFor checks each request with isAvailable and falls back on bestPath, which prefers AVX2,
// then SSE2, then the scalar loops.
const Kernels scalarKernels { &upKernel<ScalarVector>, &downKernel<ScalarVector> };

bool isAvailable (Path path) noexcept
{
    switch (path)
    {
        case Path::best:
        case Path::scalar:
            return true;
#if defined(__x86_64__) || defined(__i386__)
        case Path::sse2:
            return __builtin_cpu_supports ("sse2");
        case Path::avx2:
            return __builtin_cpu_supports ("avx2");
#else
        // Off x86 these report false, so bestPath ends at scalar and kernelsFor can leave the
        // vector tables out of its switch.
        case Path::sse2:
        case Path::avx2:
            return false;
#endif
    }
    return false;
}

Path bestPath() noexcept
{
    if (isAvailable (Path::avx2))
        return Path::avx2;
    return isAvailable (Path::sse2) ? Path::sse2 : Path::scalar;
}

const Kernels& kernelsFor (Path path) noexcept
{
    // Asking for avx2 where only sse2 is supported gives sse2Kernels.
    if (path == Path::best || ! isAvailable (path))
        path = bestPath();
    switch (path)
    {
#if defined(__x86_64__) || defined(__i386__)
        case Path::sse2:
            return sse2Kernels;
        case Path::avx2:
            return avx2Kernels;
#endif
        default:
            return scalarKernels;
    }
}

} // namespace kelu::halfband
