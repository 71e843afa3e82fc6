// One second-order section in transposed direct form II, single precision.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kelu
{

struct Coefficients
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f; // already divided by a0

    static constexpr Coefficients identity() noexcept { return {}; }
    bool operator== (const Coefficients& o) const noexcept
    {
        return b0 == o.b0 && b1 == o.b1 && b2 == o.b2 && a1 == o.a1 && a2 == o.a2;
    }
};

// Identity coefficients with every zero a +0 (so that no product with them can turn a zero's sign).
inline bool isExactIdentity (const Coefficients& c) noexcept
{
    const float zeros[4] = { c.b1, c.b2, c.a1, c.a2 };
    uint32_t bits[4];
    std::memcpy (bits, zeros, sizeof bits);
    return c.b0 == 1.0f && (bits[0] | bits[1] | bits[2] | bits[3]) == 0;
}

inline bool isPositiveZero (float z) noexcept
{
    uint32_t bits;
    std::memcpy (&bits, &z, sizeof bits);
    return bits == 0;
}

// A section at rest (exact identity, both states +0) gives back a finite, non-zero sample as
// it is and stays at rest: y = x + 0, and each state becomes a zero minus the same zero plus
// +0, which is +0. Such a sample can skip the section.
inline bool passesRestingSection (float x) noexcept
{
    return x != 0.0f && std::abs (x) <= std::numeric_limits<float>::max();
}

struct Biquad
{
    Coefficients c;
    float z1 = 0.0f, z2 = 0.0f;

    void setIdentity() noexcept { *this = Biquad {}; }

    bool atRest() const noexcept { return isExactIdentity (c) && isPositiveZero (z1) && isPositiveZero (z2); }

    float process (float x) noexcept
    {
        const float y = c.b0 * x + z1;
        z1 = c.b1 * x - c.a1 * y + z2;
        z2 = c.b2 * x - c.a2 * y;
        return y;
    }
};

// Whether every one of n floats, every stride-th from x, would pass a resting section.
inline bool allPassResting (const float* x, int stride, int n) noexcept
{
    int passing = 0;
    for (int i = 0; i < n; ++i)
        passing += (int) passesRestingSection (x[i * stride]);
    return passing == n;
}

// Runs a section in place over n samples, every stride-th float from x. A section at rest is
// skipped where that changes nothing (see passesRestingSection), and `resting` follows it; a
// section whose coefficients are not the identity's never rests, so it runs straight through.
inline void runSection (Biquad& section, bool& resting, float* x, int stride, int n) noexcept
{
    if (! resting && ! isExactIdentity (section.c))
    {
        Biquad local = section; // its states stay in registers: the samples cannot alias them
        for (int i = 0; i < n; ++i)
            x[i * stride] = local.process (x[i * stride]);
        section = local;
        return;
    }

    if (resting && allPassResting (x, stride, n))
        return;

    for (int i = 0; i < n; ++i)
    {
        if (resting && passesRestingSection (x[i * stride]))
            continue;
        x[i * stride] = section.process (x[i * stride]);
        resting = section.atRest();
    }
}

// Runs pairs of sections (left, right) in series over n interleaved stereo samples in place,
// each through runSection. A pair whose sections both rest is skipped at once when every
// sample passes; that is checked once for as long as no section has changed the samples.
inline void runSectionPairs (Biquad* sections, bool* resting, int numPairs, float* interleaved, int n) noexcept
{
    int samplesPass = -1; // not known yet
    for (int k = 0; k < 2 * numPairs; k += 2)
    {
        if (resting[k] && resting[k + 1])
        {
            if (samplesPass < 0)
                samplesPass = (int) allPassResting (interleaved, 1, 2 * n);
            if (samplesPass != 0)
                continue;
        }
        runSection (sections[k], resting[k], interleaved, 2, n);
        runSection (sections[k + 1], resting[k + 1], interleaved + 1, 2, n);
        samplesPass = -1;
    }
}

// Sections side by side, each lane with its own input, stored lane-wise so that a loop over
// the lanes vectorises; each lane computes exactly what a Biquad computes. Starts as the identity.
template <int numLanes>
struct SectionBank
{
    static constexpr int lanes = numLanes;

    alignas (16) float b0[numLanes], b1[numLanes], b2[numLanes], a1[numLanes], a2[numLanes];
    alignas (16) float z1[numLanes], z2[numLanes];

    SectionBank() noexcept
    {
        for (int j = 0; j < numLanes; ++j)
            setIdentity (j);
    }

    void set (int lane, const Coefficients& c) noexcept
    {
        b0[lane] = c.b0;
        b1[lane] = c.b1;
        b2[lane] = c.b2;
        a1[lane] = c.a1;
        a2[lane] = c.a2;
    }

    void setIdentity (int lane) noexcept
    {
        set (lane, Coefficients::identity());
        z1[lane] = z2[lane] = 0.0f;
    }

    void clearStates() noexcept
    {
        for (int j = 0; j < numLanes; ++j)
            z1[j] = z2[j] = 0.0f;
    }

    Coefficients coefficients (int lane) const noexcept { return { b0[lane], b1[lane], b2[lane], a1[lane], a2[lane] }; }

    // Every lane at rest: exact identity with both states +0 (see passesRestingSection).
    bool atRest() const noexcept
    {
        for (int j = 0; j < numLanes; ++j)
            if (! (isExactIdentity (coefficients (j)) && isPositiveZero (z1[j]) && isPositiveZero (z2[j])))
                return false;
        return true;
    }

    void process (const float* x, float* y) noexcept
    {
        for (int j = 0; j < numLanes; ++j)
        {
            const float out = b0[j] * x[j] + z1[j];
            z1[j] = b1[j] * x[j] - a1[j] * out + z2[j];
            z2[j] = b2[j] * x[j] - a2[j] * out;
            y[j] = out;
        }
    }
};

} // namespace kelu
