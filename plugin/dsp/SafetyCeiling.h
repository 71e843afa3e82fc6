// Sample-peak safety ceiling on the output: instant attack, 45 ms release, faded in with the
// processing like the gain match.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "ControlLaws.h"
#include "OnePole.h"
#include "Stage.h"

namespace kelu
{

class SafetyCeiling
{
public:
    void prepare (double rate) { releaseCoeff = timeCoefficient (0.045, rate); }

    void reset() noexcept
    {
        gain = 1.0f;
        ceilingDb = std::numeric_limits<float>::quiet_NaN();
        meterDb = std::numeric_limits<float>::quiet_NaN();
    }

    void update (const Frame&) {}

    // Fades in with block.wets; raises block.meters.maxReductionDb.
    void processBlock (const ChainBlock& block, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            limit (block.frames[i], block.signal[i], block.wets[i], block.meters);
    }

private:
    void limit (const Frame& f, Stereo& io, float wet, BlockMeters& meters) noexcept
    {
        if (f.ceiling != ceilingDb) // follows the smoothed control without a pow per sample
        {
            ceilingDb = f.ceiling;
            ceilingGain = std::pow (10.0f, f.ceiling / 20.0f);
        }

        // The detector runs whether or not the ceiling is heard, so fading in finds it settled.
        const float peak = std::max (std::abs (io.left), std::abs (io.right));
        const float target = choose (peak > ceilingGain, ceilingGain / peak, 1.0f);
        gain = choose (gain > target, target, gain + (target - gain) * releaseCoeff);

        // The fade eased in and out (smoothstep: 3 s^2 - 2 s^3).
        const float fade = law::processingFade (wet, f.warmthAmount);
        const float amount = f.safety * fade * fade * (3.0f - 2.0f * fade);
        const float finalGain = 1.0f + (gain - 1.0f) * amount;
        if (finalGain == 1.0f)
            return;

        io.left *= finalGain;
        io.right *= finalGain;

        // Raise the block's reduction meter; the log is taken only for a new largest reduction.
        if (meters.maxReductionDb != meterDb)
        {
            meterDb = meters.maxReductionDb;
            meterGain = std::pow (10.0f, -meterDb / 20.0f);
        }
        if (finalGain < meterGain)
            meters.maxReductionDb = std::max (meters.maxReductionDb, -20.0f * std::log10 (std::max (finalGain, 1.0e-8f)));
    }

    float releaseCoeff = 0.0f;
    float gain = 1.0f;
    float ceilingDb = std::numeric_limits<float>::quiet_NaN(), ceilingGain = 1.0f;
    float meterDb = std::numeric_limits<float>::quiet_NaN(), meterGain = 1.0f;
};

} // namespace kelu
