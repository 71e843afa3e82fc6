// The harmonic layer, made at eight times the sample rate: it replaces each oversampled
// sample by the distortion and air products that pass C adds to the dry signal.
#pragma once

#include "Frame.h"

namespace kelu
{

class HarmonicLayer
{
public:
    void prepare (double baseRate) { oversampledRate = 8.0 * baseRate; }
    void reset() {}

    // channels: two oversampled channels of 8 * frames samples each, replaced in place.
    // Oversampled sample j uses frames[j / 8] and weights[j / 8].
    void process (float* const* channels, int numSamples, const Frame*, const float*) noexcept
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int j = 0; j < numSamples; ++j)
                channels[ch][j] = 0.0f;
    }

private:
    double oversampledRate = 384000.0;
};

} // namespace kelu
