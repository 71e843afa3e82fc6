// Integrated loudness: K-weighted mean square over 400 ms blocks that overlap by 75 %,
// gated at -70 LUFS and then at 10 LU below the mean of the blocks that passed.
#include "Loudness.h"

#include <cmath>
#include <limits>

namespace kelu::hosting
{

// A step is 100 ms, 4800 samples at 48 kHz. The minimum of 1 matters because add() compares a
// count that starts at 1.
LoudnessMeter::LoudnessMeter (double sampleRate, int numChannels)
    : filters ((size_t) numChannels), stepLength (std::max (1, (int) std::lround (0.1 * sampleRate)))
{
    for (auto& f : filters)
        f.prepare (sampleRate);
}

// The filters and the unfinished step carry over between calls, so the chunk size doesn't change
// the result. Channels are summed with equal weight.
void LoudnessMeter::add (const float* const* channels, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        for (size_t ch = 0; ch < filters.size(); ++ch)
        {
            const double y = filters[ch].tick ((double) channels[ch][i]);
            current += y * y;
        }
        if (++inStep == stepLength)
        {
            stepEnergy.push_back (current / stepLength);
            current = 0.0;
            inStep = 0;
        }
    }
}

double LoudnessMeter::integrated() const
{
    const auto loudness = [] (double meanSquare) { return -0.691 + 10.0 * std::log10 (meanSquare); };

    std::vector<double> blocks; // 400 ms blocks: four consecutive steps
    // Ten steps give seven blocks; fewer than four give none, and the result is then minus
    // infinity.
    for (size_t i = 3; i < stepEnergy.size(); ++i)
        blocks.push_back ((stepEnergy[i - 3] + stepEnergy[i - 2] + stepEnergy[i - 1] + stepEnergy[i]) / 4.0);

    // Zero blocks are skipped before the logarithm; a return of 0 means nothing passed.
    const auto gatedMean = [&] (double gate) {
        double sum = 0.0;
        int count = 0;
        for (double b : blocks)
            if (b > 0.0 && loudness (b) > gate)
            {
                sum += b;
                ++count;
            }
        return count > 0 ? sum / count : 0.0;
    };

    const double absolute = gatedMean (-70.0);
    if (absolute <= 0.0)
        return -std::numeric_limits<double>::infinity();
    // With equal numbers of blocks at -20 and -40 LUFS, the mean is about -23, the gate -33, and
    // the result -20.
    const double relative = gatedMean (loudness (absolute) - 10.0);
    return relative > 0.0 ? loudness (relative) : -std::numeric_limits<double>::infinity();
}

float peakOf (const float* const* channels, int numChannels, int numSamples)
{
    float peak = 0.0f;
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            peak = std::max (peak, std::abs (channels[ch][i]));
    return peak;
}

} // namespace kelu::hosting
