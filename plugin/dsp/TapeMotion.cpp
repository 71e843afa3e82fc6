// Tape wow and flutter.
#include "TapeMotion.h"

namespace kelu
{

// In two sweeps over up to 64 samples: the depths and the phases (running sums), then the
// sines, from each oscillator's phase at the start of the span (independent samples, so they
// vectorise).
KELU_WIDE_VECTOR_CLONES void TapeMotion::modulation (const Frame* frames, const float* wets, float* out, int n) noexcept
{
    constexpr double quarterTurn = 0.25 * twoPi;
    double depthAt[span];

    for (int start = 0; start < n; start += span)
    {
        const int m = n - start < span ? n - start : span;
        if (! anchored)
        {
            wowSin = fastmath::sin (wowPhase);
            wowCos = fastmath::sin (wowPhase + quarterTurn);
            flutterSin = fastmath::sin (flutterPhase);
            flutterCos = fastmath::sin (flutterPhase + quarterTurn);
            anchored = true;
        }
        bool wrapped = false;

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

            wowPhase += wowStep;
            if (wowPhase >= twoPi)
            {
                wowPhase -= twoPi;
                wrapped = true;
            }
            flutterPhase += flutterStep;
            if (flutterPhase >= twoPi)
            {
                flutterPhase -= twoPi;
                wrapped = true;
            }
        }

        for (int i = 0; i < m; ++i)
        {
            const double wow = wowSin * wowTurn[0][i] + wowCos * wowTurn[1][i];
            const double flutter = flutterSin * flutterTurn[0][i] + flutterCos * flutterTurn[1][i];
            const float extra = (float) (depthAt[i] * (0.00022 * wow + 0.000009 * flutter));
            out[start + i] = depthAt[i] > 0.0 ? extra : 0.0f;
        }

        // The sines at the next span's start: this one's turned on by m steps.
        anchored = ! wrapped;
        const double ws = wowSin, fs = flutterSin;
        wowSin = ws * wowTurn[0][m] + wowCos * wowTurn[1][m];
        wowCos = wowCos * wowTurn[0][m] - ws * wowTurn[1][m];
        flutterSin = fs * flutterTurn[0][m] + flutterCos * flutterTurn[1][m];
        flutterCos = flutterCos * flutterTurn[0][m] - fs * flutterTurn[1][m];
    }
}

} // namespace kelu
