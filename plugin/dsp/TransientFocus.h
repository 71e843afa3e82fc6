// Transient detector and drive-focus weight: lets the drive act on the body or on the attacks.
#pragma once

#include <cmath>

#include "Frame.h"
#include "OnePole.h"

namespace kelu
{

class TransientFocus
{
public:
    void prepare (double rate);
    void reset()
    {
        fast = slow = 0.0f;
        focus = 1.0f;
    }

    // peak: max(|left|, |right|) of the input sample; returns the sample's drive-focus weight.
    float process (float peak, const Frame& f) noexcept
    {
        slow = follow (slow, peak, slowAttack, slowRelease);
        fast = follow (fast, peak, fastAttack, fastRelease);

        // +100 lets the drive recede on transients, -100 applies it only on transients. Without
        // focus the target is 1 whatever the transient value, which is then not needed.
        const float df = f.driveFocus / 100.0f;
        float target = 1.0f;
        if (df != 0.0f)
        {
            const float transientValue = transient();
            const float w = df < 0.0f ? transientValue : 1.0f - transientValue;
            target = 1.0f + (w - 1.0f) * std::abs (df);
        }
        focus += (target - focus) * focusGlide;
        return focus;
    }

    // The transient value of the last sample, 0..1.
    float transient() const noexcept;
    float weight() const noexcept { return focus; }

private:
    float fast = 0.0f, slow = 0.0f, focus = 1.0f;
    float fastAttack = 0.0f, fastRelease = 0.0f, slowAttack = 0.0f, slowRelease = 0.0f, focusGlide = 0.0f;
};

} // namespace kelu
