// The contract every stage of the main chain shares:
//   explicit Stage (StageResources)            borrow engine-owned sections / generator
//   void prepare (double sampleRate)           fixed coefficients for the rate
//   void reset()                               clear all signal state, keep settings
//   void update (const Frame&)                 coefficients that follow the smoothed controls
//   void process (const Frame&, Stereo& io, ChainTaps&, BlockMeters&)   one sample in place
#pragma once

#include "Biquad.h"
#include "Frame.h"
#include "XorShift.h"

namespace kelu
{

struct Stereo
{
    float left = 0.0f, right = 0.0f;
};

// Engine-owned resources a stage may borrow.
struct StageResources
{
    Biquad* sections = nullptr; // the engine's array of section::count sections
    XorShift* random = nullptr; // the engine's generator
};

// Signals of the current sample that stages read besides the one they transform.
struct ChainTaps
{
    Stereo equalised;       // equaliser output before the lookahead delay
    Stereo dry;             // dry signal aligned with the lookahead
    float compGain = 1.0f;  // the compressor's gain for this sample
    float wet = 0.0f;       // the mix step's wet amount
};

// Block maxima the stages raise; cleared at the start of every block.
struct BlockMeters
{
    float maxReductionDb = 0.0f;
    float maxResCutDb = 0.0f;
};

inline constexpr int segmentLength = 16;

// Runs perSegment (start, count) over the n samples of a chunk in runs of at most
// segmentLength samples that hold one set of coefficients, giving the stage update (frames[i])
// first at the samples where pass C updates the coefficients: firstUpdate, then every 16.
template <typename Stage, typename PerSegment>
inline void runSegments (Stage& stage, const Frame* frames, int n, int firstUpdate, PerSegment&& perSegment)
{
    int nextUpdate = firstUpdate;
    for (int start = 0; start < n;)
    {
        if (start == nextUpdate)
        {
            stage.update (frames[start]);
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
