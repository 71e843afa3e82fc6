// The tape: the chain's output mixed with the dry signal, written to a short line and read
// back at the base delay plus wow and flutter, through a Catmull-Rom cubic.
#pragma once

#include "Stage.h"
#include "StereoDelay.h"
#include "TapeMotion.h"

namespace kelu
{

class TapeLine
{
public:
    void prepare (double sampleRate);
    void reset();
    void update (const Frame&) {}

    // Mixes the signal with block.dry by block.wets, writes the mix to the line and leaves the
    // line's output in the signal.
    void processBlock (const ChainBlock& block, int n) noexcept;

    // The delay without wow and flutter, in samples: 1.5 ms, at least 4.
    int baseDelay() const noexcept { return baseDelaySamples; }

    // The line read at a fractional delay: a delay of 1 reads the newest sample written.
    float read (int channel, float delaySamples) const noexcept { return readAt (pointAt (delaySamples), channel); }

private:
    // Where a read at a delay falls: the four line indices around it and the fraction.
    struct ReadPoint
    {
        int before, at, after, afterNext;
        float fraction;
    };
    ReadPoint pointAt (float delaySamples) const noexcept;
    float readAt (const ReadPoint& p, int channel) const noexcept;

    StereoDelay line;
    TapeMotion motion;
    int baseDelaySamples = 72;
};

} // namespace kelu
