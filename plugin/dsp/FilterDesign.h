// Second-order designs (audio-EQ cookbook forms): peak, shelf (slope 1) and constant-peak
// band-pass, computed in double and stored as float.
#pragma once

#include "Biquad.h"

namespace kelu
{

// Frequency limits every design applies unless a stage states tighter ones.
float clampDesignFrequency (double sampleRate, float hz) noexcept;

Coefficients designPeak (double sampleRate, float hz, float q, float gainDb) noexcept;

// The part of a peak design that depends on frequency and q only (a sine and a cosine), for a
// stage that redesigns a peak of fixed frequency at changing gains: designPeak (shape, gain)
// equals designPeak (sampleRate, hz, q, gain) exactly.
struct PeakShape
{
    double alpha = 0.0, cosw = 1.0;
};
PeakShape peakShape (double sampleRate, float hz, float q) noexcept;
Coefficients designPeak (const PeakShape& shape, float gainDb) noexcept;
Coefficients designShelf (double sampleRate, float hz, float gainDb, bool high) noexcept;
Coefficients designBandpass (double sampleRate, float hz, float q) noexcept;

// Magnitude response |H|^2 of a section at the normalised angle w (radians per sample).
double magnitudeSquared (const Coefficients& c, double w) noexcept;

} // namespace kelu
