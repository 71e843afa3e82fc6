// Integrated loudness (K-weighted, gated) of a stream of audio, in bounded memory: one value
// per 100 ms is kept, not the audio.
#pragma once

#include <vector>

#include "KWeighting.h"

namespace kelu::hosting
{

class LoudnessMeter
{
public:
    LoudnessMeter (double sampleRate, int numChannels);

    void add (const float* const* channels, int numSamples);

    // Integrated loudness in LUFS (absolute gate -70 LUFS, relative gate -10 LU);
    // -inf when nothing passes the gates.
    double integrated() const;

private:
    std::vector<KWeighted> filters;
    std::vector<double> stepEnergy; // mean square (summed over channels) of each 100 ms step
    double current = 0.0;
    int inStep = 0, stepLength;
};

// Peak magnitude over all channels.
float peakOf (const float* const* channels, int numChannels, int numSamples);

} // namespace kelu::hosting
