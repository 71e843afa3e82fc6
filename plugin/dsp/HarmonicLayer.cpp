// The harmonic layer: a band-weighted biased tanh saturator and odd air harmonics, leaving
// only the distortion products, scaled by the warmth.
#include "HarmonicLayer.h"

#include <algorithm>
#include <cmath>

#include "OnePole.h"

namespace kelu
{

namespace
{
    // Quantities that are constant for the eight oversampled samples of one frame.
    struct FrameTerms
    {
        float gain, bias, tanhBias, scale, blend, air, warmth, lowWeight, highWeight;

        FrameTerms (const Frame& f, float weight) noexcept
        {
            gain = f.driveGain * std::pow (10.0f, 0.009f * f.drive); // up to +18 dB over drive 0..100
            bias = f.driveBias;
            tanhBias = std::tanh (bias);
            scale = (0.25f * gain / std::tanh (0.25f * gain)) / (gain * (1.0f - tanhBias * tanhBias));
            blend = std::min (0.02f * f.drive, 1.0f) * weight; // full distortion from drive 50 up
            air = 0.25f * f.air / 100.0f;
            warmth = f.warmthAmount;
            lowWeight = f.lowWeight;
            highWeight = f.highWeight;
        }
    };
}

void HarmonicLayer::prepare (double baseRate)
{
    oversampledRate = 8.0 * baseRate;
    cLow = cornerCoefficient (210.0, oversampledRate);
    cBody = cornerCoefficient (4200.0, oversampledRate);
    cDc = cornerCoefficient (5.0, oversampledRate);
}

void HarmonicLayer::reset()
{
    state[0] = state[1] = {};
    cAir = 0.0f;
}

float HarmonicLayer::saturate (float u, float gain, float bias) noexcept
{
    const float tb = std::tanh (bias);
    return (std::tanh (gain * u + bias) - tb) / (gain * (1.0f - tb * tb))
           * (0.25f * gain / std::tanh (0.25f * gain));
}

void HarmonicLayer::process (float* const* channels, int numSamples, const Frame* frames,
                             const float* weights) noexcept
{
    const int numFrames = numSamples / 8;

    for (int i = 0; i < numFrames; ++i)
    {
        const FrameTerms terms (frames[i], weights[i]);

        // The air corner follows its control every 64 oversampled samples.
        if ((i & 7) == 0)
            cAir = cornerCoefficient (frames[i].airFreq, oversampledRate);

        for (int ch = 0; ch < 2; ++ch)
        {
            auto& s = state[ch];
            float* x = channels[ch] + 8 * i;

            for (int k = 0; k < 8; ++k)
            {
                const float in = x[k];
                s.low += (in - s.low) * cLow;
                s.body += (in - s.body) * cBody;
                const float u = terms.lowWeight * s.low + (s.body - s.low) + terms.highWeight * (in - s.body);

                float t = 0.0f;
                if (terms.blend != 0.0f)
                    t = terms.blend * ((std::tanh (terms.gain * u + terms.bias) - terms.tanhBias) * terms.scale - u);

                s.air += (in - s.air) * cAir;
                if (terms.air != 0.0f)
                {
                    const float v = 2.6f * (in - s.air);
                    t += terms.air * (std::tanh (v) - v);
                }

                s.dc += (t - s.dc) * cDc;
                x[k] = (t - s.dc) * terms.warmth;
            }
        }
    }
}

} // namespace kelu
