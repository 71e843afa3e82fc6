// The half-band kernels four floats at a time with SSE2, which every x86-64 processor has.
#if defined(__x86_64__) || defined(__i386__)

    #include <emmintrin.h>

    #include "HalfBandKernelBody.h"

namespace kelu::halfband
{
namespace
{
    #include "HalfBandSse2Vector.h"
} // namespace

const Kernels sse2Kernels { &upKernel<Sse2Vector>, &downKernel<Sse2Vector> };

} // namespace kelu::halfband

#endif
