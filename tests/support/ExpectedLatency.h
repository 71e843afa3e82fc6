// The latency a prepared engine reports, for checking what hosts read from the binaries.
#pragma once

namespace kelutest
{
int expectedLatency (double sampleRate, int maxBlock);
}
