// Tape wow and flutter.
#include "TapeMotion.h"

namespace kelu
{

// In two sweeps over up to 64 samples: the depths and the phases (running sums), then the
// sines (independent samples, so they vectorise).
KELU_WIDE_VECTOR_CLONES void TapeMotion::modulation (const Frame* frames, const float* wets, float* out, int n) noexcept
{
    constexpr int span = 64;
    double depthAt[span], wowAt[span], flutterAt[span];

    for (int start = 0; start < n; start += span)
    {
        const int m = n - start < span ? n - start : span;
        for (int i = 0; i < m; ++i)
        {
            const Frame& f = frames[start + i];
            const float wet = wets[start + i];
            if (! (f.motionAmount == depthInputs[0] && wet == depthInputs[1] && f.warmthAmount == depthInputs[2]
                   && f.motionDepth == depthInputs[3]))
            {
                depthInputs[0] = f.motionAmount;
                depthInputs[1] = wet;
                depthInputs[2] = f.warmthAmount;
                depthInputs[3] = f.motionDepth;
                depth = (double) f.motionAmount / 100.0 * (double) wet * (double) f.warmthAmount
                        * (double) f.motionDepth * sampleRate;
            }
            depthAt[i] = depth;
            wowAt[i] = wowPhase;
            flutterAt[i] = flutterPhase;

            wowPhase += wowStep;
            if (wowPhase >= twoPi)
                wowPhase -= twoPi;
            flutterPhase += flutterStep;
            if (flutterPhase >= twoPi)
                flutterPhase -= twoPi;
        }

        for (int i = 0; i < m; ++i)
        {
            const float extra = (float) (depthAt[i] * (0.00022 * fastmath::sin (wowAt[i]) + 0.000009 * fastmath::sin (flutterAt[i])));
            out[start + i] = depthAt[i] > 0.0 ? extra : 0.0f;
        }
    }
}

} // namespace kelu
