// Second-order designs: peak, shelf and band-pass.
#include "FilterDesign.h"

#include <algorithm>
#include <cmath>

#include "ControlLaws.h"
#include "OnePole.h"

namespace kelu
{

namespace
{
    // Turns a frequency, a q and a gain in decibels into biquad coefficients. The peak, shelf and
    // band-pass designs hold the frequency within limits, form numerator and denominator in
    // double, and hand them to normalised, which divides by a0 and narrows to float. Nothing is
    // kept between calls, so the order of calls is free.
    constexpr float identityBelowDb = 1.0e-5f; // gains this small design the identity

    Coefficients normalised (double b0, double b1, double b2, double a0, double a1, double a2) noexcept
    {
        return { (float) (b0 / a0), (float) (b1 / a0), (float) (b2 / a0), (float) (a1 / a0), (float) (a2 / a0) };
    }
} // namespace

float clampDesignFrequency (double sampleRate, float hz) noexcept
{
    // std::clamp needs its lower bound no higher than its upper, so the rate must give a limit of
    // at least 20 Hz.
    return std::clamp (hz, 20.0f, law::highestFilterHz (sampleRate));
}

PeakShape peakShape (double sampleRate, float hz, float q) noexcept
{
    const double w0 = twoPi * clampDesignFrequency (sampleRate, hz) / sampleRate;
    return { std::sin (w0) / (2.0 * q), std::cos (w0) };
}

Coefficients designPeak (const PeakShape& shape, float gainDb) noexcept
{
    if (std::abs (gainDb) < identityBelowDb)
        return Coefficients::identity();

    // Half the gain goes to the numerator and half to the denominator, hence 40 rather than 20: at
    // +6 dB, a is about 1.41 and the centre gain is a * a, about 2.
    const double a = std::pow (10.0, gainDb / 40.0);
    const double alpha = shape.alpha, cosw = shape.cosw;
    return normalised (1.0 + alpha * a, -2.0 * cosw, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * cosw, 1.0 - alpha / a);
}

Coefficients designPeak (double sampleRate, float hz, float q, float gainDb) noexcept
{
    // Tested here as well so that a flat band skips the sine and cosine.
    if (std::abs (gainDb) < identityBelowDb)
        return Coefficients::identity();
    return designPeak (peakShape (sampleRate, hz, q), gainDb);
}

Coefficients designShelf (double sampleRate, float hz, float gainDb, bool high) noexcept
{
    if (std::abs (gainDb) < identityBelowDb)
        return Coefficients::identity();

    const double w0 = twoPi * clampDesignFrequency (sampleRate, hz) / sampleRate;
    const double a = std::pow (10.0, gainDb / 40.0);
    const double c = std::cos (w0);
    const double s2 = std::sqrt (2.0 * a) * std::sin (w0); // 2 sqrt(A) alpha at slope 1
    const double ap = a + 1.0, am = a - 1.0;

    // The high shelf has gain 1 at 0 Hz and a * a at Nyquist; the low shelf swaps those ends.
    if (high)
        return normalised (a * (ap + am * c + s2), -2.0 * a * (am + ap * c), a * (ap + am * c - s2),
                           ap - am * c + s2, 2.0 * (am - ap * c), ap - am * c - s2);

    return normalised (a * (ap - am * c + s2), 2.0 * a * (am - ap * c), a * (ap - am * c - s2),
                       ap + am * c + s2, -2.0 * (am + ap * c), ap + am * c - s2);
}

Coefficients designBandpass (double sampleRate, float hz, float q) noexcept
{
    const double w0 = twoPi * clampDesignFrequency (sampleRate, hz) / sampleRate;
    const double alpha = std::sin (w0) / (2.0 * q);
    // Opposite outer terms and a zero middle one null 0 Hz and Nyquist; the centre gain is 1
    // whatever q is.
    return normalised (alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * std::cos (w0), 1.0 - alpha);
}

double magnitudeSquared (const Coefficients& c, double w) noexcept
{
    const double c1 = std::cos (w), c2 = std::cos (2.0 * w), s1 = std::sin (w), s2 = std::sin (2.0 * w);
    const double nr = c.b0 + c.b1 * c1 + c.b2 * c2, ni = c.b1 * s1 + c.b2 * s2;
    // The leading 1 is a0, already divided out by normalised.
    const double dr = 1.0 + c.a1 * c1 + c.a2 * c2, di = c.a1 * s1 + c.a2 * s2;
    return (nr * nr + ni * ni) / (dr * dr + di * di);
}

} // namespace kelu
