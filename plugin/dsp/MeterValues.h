// kelu::MeterValues: the six values the processor publishes after every block for the
// editor's meters and readouts. Each is its own relaxed atomic: a reader may see two of them
// from different blocks, which a display does not mind.
#pragma once

#include <initializer_list>

#include "Relaxed.h"

namespace kelu
{

struct MeterValues
{
    Relaxed<float> inputPeak;       // largest input sample magnitude of the block
    Relaxed<float> outputPeak;      // largest output sample magnitude of the block
    Relaxed<float> maxReductionDb;  // deepest compressor and multiband reduction, dB
    Relaxed<float> maxResCutDb;     // deepest resonance cut, dB
    Relaxed<float> loudnessDeltaDb; // processed minus dry loudness, dB
    Relaxed<float> gainMatchDb;     // the gain match correction, dB

    // Calls fn on each value, in the order above.
    template <typename Fn>
    void forEach (Fn&& fn)
    {
        for (auto* value : { &inputPeak, &outputPeak, &maxReductionDb, &maxResCutDb, &loudnessDeltaDb, &gainMatchDb })
            fn (*value);
    }

    template <typename Fn>
    void forEach (Fn&& fn) const
    {
        for (auto* value : { &inputPeak, &outputPeak, &maxReductionDb, &maxResCutDb, &loudnessDeltaDb, &gainMatchDb })
            fn (*value);
    }

    // Zeroes every value with a full fence, for the host threads that prepare and reset.
    void clear() noexcept
    {
        forEach ([] (Relaxed<float>& value) { value.store (0.0f, std::memory_order_seq_cst); });
    }
};

} // namespace kelu
