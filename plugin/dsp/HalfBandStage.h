// kelu::HalfBandStage: one 2x stage of the oversampler, an up-sampling and a down-sampling
// half-band FIR (equiripple, linear phase) in polyphase form, for two channels.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "HalfBandKernels.h"

namespace kelu
{

// A stage's two filters: normalised transition width and stopband level of each.
struct HalfBandDesign
{
    float transitionUp, stopbandUpDb, transitionDown, stopbandDownDb;
};

class HalfBandStage
{
public:
    // Designs both filters and sizes the lines for up to maxInput samples a call. Allocates.
    void prepare (const HalfBandDesign& design, int maxInput);
    void reset() noexcept;

    // Where the next call to up() takes its n input samples of a channel from: a caller may
    // write them there directly.
    float* upInput (int channel) noexcept { return upLine[(std::size_t) channel].data() + upStart + upHistory(); }

    // Doubles the rate of the n samples at upInput: 2n samples into each out[channel].
    void up (int n, float* const* out, const halfband::Kernels& kernels) noexcept;
    // Halves the rate of 2n samples of each in[channel]: n samples into each out[channel].
    void down (const float* const* in, int n, float* const* out, const halfband::Kernels& kernels) noexcept;

    // The delay of up and down together, in samples at the stage's lower rate, as the
    // framework's stage reports it (half of the sum of the two filters' orders).
    float latency() const noexcept { return latencySamples; }

    int numUpTaps() const noexcept { return (int) upTaps.size(); }
    int numDownTaps() const noexcept { return (int) downTaps.size(); }

private:
    int upHistory() const noexcept { return 2 * numUpTaps() - 1; }
    int evenHistory() const noexcept { return 2 * numDownTaps() - 1; }
    int oddHistory() const noexcept { return numDownTaps(); }

    // Each filter's non-zero taps before its centre (the others mirror them) and its centre
    // tap. The up filter's taps are doubled, for the zeros it puts between the samples.
    std::vector<float> upTaps, downTaps;
    float upCentre = 0.0f, downCentre = 0.0f;
    float latencySamples = 0.0f;

    // Per channel, history and then the new samples: the up filter's input, and the down
    // filter's even and odd input samples. A line's history starts at its start index, which
    // moves on by the samples of each call; only when the line's end comes near is the history
    // moved back to the front, so a small call does not move the whole history each time.
    std::array<std::vector<float>, 2> upLine, evenLine, oddLine;
    int upStart = 0, evenStart = 0, oddStart = 0;
    int maxCall = 1;
};

} // namespace kelu
