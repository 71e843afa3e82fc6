// The contract of the chain stages, the pieces the engine's chain pass runs one after another.
// Every chain stage implements:
//   void prepare (double sampleRate)               fixed coefficients for the rate
//   void reset()                                   clear all signal state, keep settings
//   void update (const Frame&)                     coefficients that follow the smoothed controls
//   void processBlock (const ChainBlock&, int n)   n samples of block.signal, in place
// A stage with coefficients takes its updates inside processBlock, at the samples the block
// names (see runSegments); the engine calls update itself only to settle the stages after a reset.
#pragma once

#include "Biquad.h"
#include "Frame.h"

namespace kelu
{

struct Stereo
{
    float left = 0.0f, right = 0.0f;
};

// Block maxima the stages raise; cleared at the start of every block.
struct BlockMeters
{
    float maxReductionDb = 0.0f;
    float maxResCutDb = 0.0f;
};

// One chunk of the chain pass as a stage sees it: the signal it transforms and the signals it
// may read besides, one entry per sample.
struct ChainBlock
{
    const Frame* frames;     // the smoothed, modulated controls
    Stereo* signal;          // transformed in place
    const Stereo* equalised; // the equaliser's output before the lookahead delay
    const Stereo* dry;       // the dry input, aligned with the lookahead
    float* compGains;        // the compressor's gains: written by the compressor, read by the multiband
    const float* wets;       // the mix step's wet amounts
    int firstUpdate;         // the first sample whose coefficients follow its frame; then every 16
    BlockMeters& meters;

    // The same chunk with another signal in place, or another dry signal.
    ChainBlock withSignal (Stereo* other) const noexcept
    {
        ChainBlock b = *this;
        b.signal = other;
        return b;
    }
    ChainBlock withDry (const Stereo* other) const noexcept
    {
        ChainBlock b = *this;
        b.dry = other;
        return b;
    }
};

inline constexpr int segmentLength = 16;

// Runs perSegment (start, count) over the n samples of a chunk in runs of at most
// segmentLength samples that hold one set of coefficients, giving the stage update (frames[i])
// first at the samples where the chain pass updates the coefficients: block.firstUpdate, then
// every 16.
template <typename Stage, typename PerSegment>
inline void runSegments (Stage& stage, const ChainBlock& block, int n, PerSegment&& perSegment)
{
    int nextUpdate = block.firstUpdate;
    for (int start = 0; start < n;)
    {
        if (start == nextUpdate)
        {
            stage.update (block.frames[start]);
            nextUpdate += segmentLength;
        }
        int end = start + segmentLength < n ? start + segmentLength : n;
        if (nextUpdate > start && nextUpdate < end)
            end = nextUpdate;
        perSegment (start, end - start);
        start = end;
    }
}

} // namespace kelu
