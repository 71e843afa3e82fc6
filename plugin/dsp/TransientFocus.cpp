// Transient detector: a fast and a slow peak follower; their level difference, 0 to 9 dB,
// is the transient value that steers the drive-focus weight.
#include "TransientFocus.h"

#include <algorithm>
#include <cmath>

#include "OnePole.h"

namespace kelu
{

void TransientFocus::prepare (double rate)
{
    fastAttack = timeCoefficient (0.0003, rate);
    fastRelease = timeCoefficient (0.015, rate);
    slowAttack = timeCoefficient (0.025, rate);
    slowRelease = timeCoefficient (0.25, rate);
    focusGlide = timeCoefficient (0.002, rate);
}

float TransientFocus::transient() const noexcept
{
    const float diffDb = 20.0f * std::log10 (std::max (fast, 1.0e-8f)) - 20.0f * std::log10 (std::max (slow, 1.0e-8f));
    const float t = diffDb / 9.0f;               // 1 when the fast follower is 9 dB above the slow one
    return t > 0.0f ? std::min (t, 1.0f) : 0.0f; // NaN reads as 0
}

} // namespace kelu
