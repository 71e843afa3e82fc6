// Preparing and running the engine in tests: the smoothed frame of a snapshot, block-wise runs.
#pragma once

#include "KeluDSP.h"
#include "support/Signals.h"

namespace kelutest
{

// A frame as the engine smooths it for a snapshot.
inline kelu::Frame frameFor (const kelu::Parameters& p)
{
    kelu::Engine engine;
    engine.prepare (48000.0, 16, p);
    return engine.targetFrame();
}

// Runs the engine over a copy of `in` in blocks of `blockSize`, returning the output.
inline juce::AudioBuffer<float> process (kelu::Engine& engine, const kelu::Parameters& p,
                                         const juce::AudioBuffer<float>& in, int blockSize = 512)
{
    return processInBlocks (in, blockSize, [&] (auto& b) { engine.process (b, p); });
}

} // namespace kelutest
