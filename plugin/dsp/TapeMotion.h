// Tape wow and flutter: the modulation of the tape delay, in samples.
#pragma once

#include "Frame.h"

namespace kelu
{

class TapeMotion
{
public:
    void prepare (double rate) { sampleRate = rate; }
    void reset() { wowPhase = 0.0; flutterPhase = 0.0; }

    // Extra delay for this sample, given the mix step's wet amount.
    float modulation (const Frame&, float) const noexcept { return 0.0f; }

    void advance() noexcept {}

private:
    double sampleRate = 48000.0;
    double wowPhase = 0.0, flutterPhase = 0.0;
};

} // namespace kelu
