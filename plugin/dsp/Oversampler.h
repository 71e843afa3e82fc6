// kelu::Oversampler: the engine's 8x up- and down-sampler for two channels: three half-band
// FIR stages (equiripple, the framework's designs at maximum quality), then a first-order
// allpass fractional delay that rounds the latency up to a whole number of samples, exactly as
// the framework's oversampler with integer latency.
#pragma once

#include <array>
#include <vector>

#include "HalfBandKernels.h"
#include "HalfBandStage.h"

namespace kelu
{

class Oversampler
{
public:
    static constexpr int numStages = 3;
    static constexpr int factor = 1 << numStages;

    // The stages' filters, from the lowest rate up: the first stage's transitions are half as
    // wide, and each stage further up may stop 10 dB less.
    static constexpr std::array<HalfBandDesign, numStages> designs { {
        { 0.10f * 0.5f, -90.0f, 0.12f * 0.5f, -75.0f },
        { 0.10f, -80.0f, 0.12f, -65.0f },
        { 0.10f, -70.0f, 0.12f, -55.0f },
    } };

    // Designs the filters and sizes the buffers for up to maxBlockSize samples a call, with the
    // kernels of the given path (the processor's best by default). Allocates; then resets.
    void prepare (int maxBlockSize, halfband::Path path = halfband::Path::best);
    void reset() noexcept;

    // Up-samples n (at most maxBlockSize) samples of both channels; the result, 8n samples a
    // channel, may be changed in place before processDown.
    std::array<float*, 2> processUp (const float* const* input, int n) noexcept;
    // Down-samples the 8n samples last returned by processUp into n samples a channel.
    void processDown (float* const* output, int n) noexcept;

    // The delay from input to output in samples: the stages' delays and the fractional delay.
    float getLatencyInSamples() const noexcept { return stagesLatency + fractionalDelay; }
    int getLatency() const noexcept { return latency; }

private:
    void delayFraction (float* const* output, int n) noexcept;

    std::array<HalfBandStage, numStages> stages;
    const halfband::Kernels* kernels = &halfband::scalarKernels;
    int maxBlock = 0;

    // The samples at 8x, and the two lower rates on the way down.
    std::array<std::vector<float>, 2> up8, down4, down2;

    float stagesLatency = 0.0f, fractionalDelay = 0.0f;
    int latency = 0;

    // The fractional delay: y[t] = x[t - d - 1] + alpha * (x[t - d] - y[t - 1]), with d the
    // whole samples of the delay (0 or 1), or x[t - d] alone when it has no fraction.
    int delayWhole = 0;
    float delayFrac = 0.0f, alpha = 0.0f;
    std::array<std::array<float, 2>, 2> delayInput {}; // per channel: x[t - 1], x[t - 2]
    std::array<float, 2> delayOutput {};
};

} // namespace kelu
