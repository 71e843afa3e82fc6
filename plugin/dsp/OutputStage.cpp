// The output step.
#include "OutputStage.h"

#include <algorithm>
#include <cmath>

#include "FastMath.h"
#include "OnePole.h"

namespace kelu
{

KELU_WIDE_VECTOR_CLONES void OutputStage::processBlock (const ChainBlock& block, int n, const float* volumeGains,
                                                        float* left, float* right) noexcept
{
    Stereo* const signal = block.signal;
    for (int i = 0; i < n; ++i)
    {
        const Frame& f = block.frames[i];
        const Stereo tape = signal[i], dry = block.dry[i];

        // Output gain and delta fade out with the bypass.
        const float active = 1.0f - f.bypass;
        // The fade is linear in decibels: an output of 6 dB at bypass 0.5 gives 3 dB, a gain of
        // about 1.41.
        const float gainDb = f.output * active;
        if (gainDb != outputGainDb)
        {
            outputGainDb = gainDb;
            outputGain = std::pow (10.0f, gainDb / 20.0f);
        }
        const float volume = volumeGains[i];
        const float deltaAmount = f.delta * active;
        // The volume gain scales only the processed signal, while the output gain scales the
        // difference left after delta has taken the dry signal away.
        signal[i] = { outputGain * (volume * tape.left - deltaAmount * dry.left),
                      outputGain * (volume * tape.right - deltaAmount * dry.right) };
    }

    ceiling.processBlock (block, n);

    for (int i = 0; i < n; ++i)
    {
        // Non-finite samples become 0 before the peak is taken, since an infinity would otherwise
        // hold the peak until clearPeak or reset.
        const float outLeft = sanitise (signal[i].left);
        const float outRight = sanitise (signal[i].right);
        left[i] = outLeft;
        peak = std::max (peak, std::abs (outLeft));
        if (right != nullptr)
        {
            right[i] = outRight;
            peak = std::max (peak, std::abs (outRight));
        }

        // Every second sample of the chunk goes to the scope rings.
        if (visualData != nullptr && (i & 1) == 0)
        {
            // The position counts on without wrapping at the ring's size; only the slot is
            // reduced.
            const uint32_t position = visualData->scopeWritePos;
            const auto slot = position % (uint32_t) VisualData::ringSize;
            visualData->scopeLeft[slot] = outLeft;
            visualData->scopeRight[slot] = outRight;
            // Published after both samples are stored, so a reader that loads this position with
            // acquire order also sees them.
            visualData->scopeWritePos.store (position + 1, std::memory_order_release);
        }
    }
}

} // namespace kelu
