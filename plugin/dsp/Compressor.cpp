// Stereo-linked lookahead compressor.
#include "Compressor.h"

#include <algorithm>

#include "ControlLaws.h"
#include "FastMath.h"

namespace kelu
{

// In four sweeps: the detector envelope (a recursion, sample by sample); each sample's target
// reduction (independent samples, so the sweep vectorises, logarithm included); the reduction's
// attack and release (a recursion); the gains (vectorised powers of ten) applied.
KELU_WIDE_VECTOR_CLONES void Compressor::processSegment (const Frame* frames, Stereo* io, const Stereo* equalised,
                                                         float* gains, int n, BlockMeters& meters) noexcept
{
    float envelopeAt[segmentLength];
    for (int i = 0; i < n; ++i)
    {
        const float peak = std::max (std::abs (equalised[i].left), std::abs (equalised[i].right));
        envelopeAt[i] = envelope = follow (envelope, peak, attackCoeff, releaseCoeff);
    }

    // The controls side by side (a loop over the frames themselves does not vectorise).
    float amount[segmentLength], threshold[segmentLength], ratio[segmentLength], makeup[segmentLength];
    for (int i = 0; i < n; ++i)
    {
        amount[i] = frames[i].warmthAmount * frames[i].compression;
        threshold[i] = frames[i].threshold;
        ratio[i] = frames[i].ratio;
        makeup[i] = frames[i].makeup;
    }

    bool anyAmount = false;
    for (int i = 0; i < n; ++i)
    {
        amount[i] = law::dynamicsAmount (amount[i]);
        anyAmount = anyAmount || amount[i] != 0.0f;
    }

    // Without an amount the target is -0, a reduction of +0 stays +0, and the gain is exactly 1.
    if (! anyAmount && isPositiveZero (reduction))
    {
        std::fill (gains, gains + n, 1.0f);
        return;
    }

    // The target is -max(over, 0) x slope x amount, a product whose first two factors carry a
    // minus sign: with a zero amount it is that zero negated, whatever the level.
    float target[segmentLength];
    for (int i = 0; i < n; ++i)
    {
        const float over = 20.0f * fastmath::log10 (std::max (envelopeAt[i], 1.0e-8f)) - threshold[i];
        const float slope = 1.0f - 1.0f / std::max (ratio[i], 1.0f);
        target[i] = choose (amount[i] != 0.0f, -std::max (over, 0.0f) * slope * amount[i], -amount[i]);
    }

    // More reduction is taken at once; less is given back at the release rate.
    float reductionAt[segmentLength];
    for (int i = 0; i < n; ++i)
    {
        reduction = choose (reduction > target[i], target[i], reduction + (target[i] - reduction) * releaseCoeff);
        reductionAt[i] = reduction;
        meters.maxReductionDb = std::max (meters.maxReductionDb, -reduction);
    }

    // With no amount the reduction stays +0 and the makeup term is 0, so the gain is 10^0,
    // exactly 1, and the stage passes its input bit for bit.
    for (int i = 0; i < n; ++i)
    {
        const float gain = fastmath::exp10 ((amount[i] * makeup[i] + reductionAt[i]) / 20.0f);
        gains[i] = gain;
        io[i].left *= gain;
        io[i].right *= gain;
    }
}

} // namespace kelu
