// DenormalGuard: denormals flushed to zero while the engine processes, the caller's floating
// point mode given back after, at the cost of two register writes only when the mode changes.
#pragma once

#if defined(__SSE__) || defined(__x86_64__)
    #include <xmmintrin.h>
#else
    #include <juce_audio_basics/juce_audio_basics.h>
#endif

namespace kelu
{

#if defined(__SSE__) || defined(__x86_64__)
class DenormalGuard
{
public:
    DenormalGuard() noexcept : saved (_mm_getcsr())
    {
        if ((saved & flushBits) != flushBits)
            _mm_setcsr (saved | flushBits);
    }

    ~DenormalGuard()
    {
        if ((saved & flushBits) != flushBits)
            _mm_setcsr (saved);
    }

    DenormalGuard (const DenormalGuard&) = delete;
    DenormalGuard& operator= (const DenormalGuard&) = delete;

private:
    static constexpr unsigned int flushBits = 0x8040; // flush-to-zero (bit 15), denormals-are-zero (bit 6)
    const unsigned int saved;
};
#else
using DenormalGuard = juce::ScopedNoDenormals;
#endif

} // namespace kelu
