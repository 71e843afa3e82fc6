// The latency a prepared engine reports, for checking what hosts read from the binaries.
#include "ExpectedLatency.h"

#include "KeluDSP.h"

namespace kelutest
{
int expectedLatency (double sampleRate, int maxBlock)
{
    kelu::Engine engine;
    engine.prepare (sampleRate, maxBlock, {});
    return engine.getLatency();
}
} // namespace kelutest
