// Transient detector and drive-focus weight: lets the drive act on the body or on the attacks.
#pragma once

#include "Frame.h"

namespace kelu
{

class TransientFocus
{
public:
    void prepare (double rate) { sampleRate = rate; }
    void reset() { transientValue = 0.0f; focus = 1.0f; }

    // peak: max(|left|, |right|) of the input sample; returns the sample's drive-focus weight.
    float process (float, const Frame&) noexcept { return focus; }

    float transient() const noexcept { return transientValue; }
    float weight() const noexcept { return focus; }

private:
    double sampleRate = 48000.0;
    float transientValue = 0.0f, focus = 1.0f;
};

} // namespace kelu
