// kelu::Oversampler: the chain of stages and the latency rounded up to whole samples.
#include "Oversampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kelu
{

void Oversampler::prepare (int maxBlockSize, halfband::Path path)
{
    kernels = &halfband::kernelsFor (path);
    maxBlock = std::max (1, maxBlockSize);

    // Each stage's delay counts at its own upper rate, so it is divided by that rate's factor;
    // sums and divisions in float, as the framework does them.
    stagesLatency = 0.0f;
    int order = 1;
    for (int s = 0; s < numStages; ++s)
    {
        stages[(size_t) s].prepare (designs[(size_t) s], maxBlock << s);
        order *= 2;
        stagesLatency += stages[(size_t) s].latency() / (float) order;
    }

    // The delay that rounds the latency up: at least 0.618 samples, where the allpass's phase
    // is close enough to linear, hence sometimes one sample more.
    fractionalDelay = 1.0f - (stagesLatency - std::floor (stagesLatency));
    if (fractionalDelay == 1.0f)
        fractionalDelay = 0.0f;
    else if (fractionalDelay < 0.618f)
        fractionalDelay += 1.0f;
    latency = (int) std::lround (getLatencyInSamples());

    delayWhole = (int) std::floor (fractionalDelay);
    delayFrac = fractionalDelay - (float) delayWhole;
    if (delayFrac < 0.618f && delayWhole >= 1)
    {
        delayFrac += 1.0f;
        delayWhole -= 1;
    }
    alpha = (1.0f - delayFrac) / (1.0f + delayFrac);

    for (auto* buffers : { &up8, &down4, &down2 })
        for (auto& b : *buffers)
            b.assign ((size_t) (maxBlock * factor), 0.0f);

    reset();
}

void Oversampler::reset() noexcept
{
    for (auto& stage : stages)
        stage.reset();
    delayInput = {};
    delayOutput = {};
}

std::array<float*, 2> Oversampler::processUp (const float* const* input, int n) noexcept
{
    // Each stage writes straight into the next one's input line.
    for (int c = 0; c < 2; ++c)
        std::memcpy (stages[0].upInput (c), input[c], (size_t) n * sizeof (float));
    for (int s = 0; s < numStages; ++s)
    {
        float* out[2];
        for (int c = 0; c < 2; ++c)
            out[c] = s + 1 < numStages ? stages[(size_t) s + 1].upInput (c) : up8[(size_t) c].data();
        stages[(size_t) s].up (n << s, out, *kernels);
    }
    return { up8[0].data(), up8[1].data() };
}

void Oversampler::processDown (float* const* output, int n) noexcept
{
    const float* in8[2] = { up8[0].data(), up8[1].data() };
    float* out4[2] = { down4[0].data(), down4[1].data() };
    float* out2[2] = { down2[0].data(), down2[1].data() };
    stages[2].down (in8, 4 * n, out4, *kernels);
    stages[1].down (out4, 2 * n, out2, *kernels);
    stages[0].down (out2, n, output, *kernels);

    if (fractionalDelay > 0.0f)
        delayFraction (output, n);
}

void Oversampler::delayFraction (float* const* output, int n) noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        float* x = output[c];
        float x1 = delayInput[(size_t) c][0], x2 = delayInput[(size_t) c][1], y = delayOutput[(size_t) c];
        for (int i = 0; i < n; ++i)
        {
            const float x0 = x[i];
            const float newer = delayWhole == 0 ? x0 : x1;
            const float older = delayWhole == 0 ? x1 : x2;
            y = delayFrac == 0.0f ? newer : older + alpha * (newer - y);
            x2 = x1;
            x1 = x0;
            x[i] = y;
        }
        delayInput[(size_t) c] = { x1, x2 };
        delayOutput[(size_t) c] = y;
    }
}

} // namespace kelu
