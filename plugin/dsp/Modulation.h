// The tempo-synced LFO and the envelope follower, and how they move the frame and the volume.
#pragma once

#include "Frame.h"
#include "Parameters.h"
#include "XorShift.h"

namespace kelu
{

class Modulation
{
public:
    explicit Modulation (XorShift& generator) : random (generator) {}

    void prepare (double rate) { sampleRate = rate; }
    void reset() { lfoPhase = 0.0; lfoOut = 0.0f; held = 0.0f; envelope = 0.0f; }

    // Once per block: tempo, transport, choices and the host phase lock.
    void beginBlock (const Parameters&) noexcept {}

    // Once per sample: modulates the frame in place and returns the sample's volume gain.
    float process (float, Frame&) noexcept { return 1.0f; }

    float lfoValue() const noexcept { return lfoOut; }
    float phase() const noexcept { return (float) lfoPhase; }
    float envelopeValue() const noexcept { return envelope; }
    float volumeModDb() const noexcept { return volumeDb; }

private:
    XorShift& random;
    double sampleRate = 48000.0;
    double lfoPhase = 0.0;
    float lfoOut = 0.0f, held = 0.0f, envelope = 0.0f, volumeDb = 0.0f;
};

} // namespace kelu
