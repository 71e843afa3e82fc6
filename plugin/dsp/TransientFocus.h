// Transient detector and drive-focus weight: lets the drive act on the body or on the attacks.
#pragma once

#include "Frame.h"

namespace kelu
{

class TransientFocus
{
public:
    void prepare (double rate);
    void reset() { fast = slow = 0.0f; focus = 1.0f; }

    // peak: max(|left|, |right|) of the input sample; returns the sample's drive-focus weight.
    float process (float peak, const Frame& f) noexcept;

    // The transient value of the last sample, 0..1.
    float transient() const noexcept;
    float weight() const noexcept { return focus; }

private:
    float fast = 0.0f, slow = 0.0f, focus = 1.0f;
    float fastAttack = 0.0f, fastRelease = 0.0f, slowAttack = 0.0f, slowRelease = 0.0f, focusGlide = 0.0f;
};

} // namespace kelu
