// Second-order designs (audio-EQ cookbook forms): peak, shelf (slope 1) and constant-peak
// band-pass, computed in double and stored as float.
#pragma once

#include "Biquad.h"

namespace kelu
{

// Frequency limits every design applies unless a stage states tighter ones.
float clampDesignFrequency (double sampleRate, float hz) noexcept;

Coefficients designPeak (double sampleRate, float hz, float q, float gainDb) noexcept;
Coefficients designShelf (double sampleRate, float hz, float gainDb, bool high) noexcept;
Coefficients designBandpass (double sampleRate, float hz, float q) noexcept;

// Magnitude response |H|^2 of a section at the normalised angle w (radians per sample).
double magnitudeSquared (const Coefficients& c, double w) noexcept;

} // namespace kelu
