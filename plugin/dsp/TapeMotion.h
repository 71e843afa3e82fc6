// Tape wow (0.37 Hz) and flutter (5.7 Hz): the modulation of the tape delay, in samples.
#pragma once

#include <cmath>
#include <limits>

#include "FastMath.h"
#include "Frame.h"
#include "OnePole.h"

namespace kelu
{

class TapeMotion
{
public:
    TapeMotion() { prepare (48000.0); }

    void prepare (double rate)
    {
        sampleRate = rate;
        depthInputs[0] = std::numeric_limits<float>::quiet_NaN();
        anchored = false;
        wowStep = twoPi * 0.37 / rate;
        flutterStep = twoPi * 5.7 / rate;
        for (int k = 0; k <= span; ++k)
        {
            wowTurn[0][k] = std::cos (k * wowStep);
            wowTurn[1][k] = std::sin (k * wowStep);
            flutterTurn[0][k] = std::cos (k * flutterStep);
            flutterTurn[1][k] = std::sin (k * flutterStep);
        }
    }

    void reset()
    {
        wowPhase = 0.0;
        flutterPhase = 0.0;
        anchored = false;
    }

    // The extra delay of each of n samples, given its frame and the mix step's wet amount: up
    // to 0.22 ms of wow and 9 microseconds of flutter at depth 1. Exactly 0 when there is no
    // depth, so the tape is then a pure delay. The phases advance by one sample each.
    void modulation (const Frame* frames, const float* wets, float* out, int n) noexcept;

    // The samples taken at a time: within them the sines come from the phases at their start,
    // turned on by k steps (sin(a + b) = sin a cos b + cos a sin b), with no sine per sample.
    // The sines at a span's start are the last span's turned on by its length; they are taken
    // afresh after a reset and whenever a phase has wrapped (every 0.18 s at most), so the
    // rounding of the turns cannot build up. A caller that hands over a chunk in pieces cuts it
    // at multiples of span, so that the sines are taken at the same samples.
    static constexpr int span = 64;

private:
    double sampleRate = 48000.0;
    double wowStep = 0.0, flutterStep = 0.0;
    double wowPhase = 0.0, flutterPhase = 0.0;
    // cos and sin of k steps of each oscillator, for k = 0 .. span.
    double wowTurn[2][span + 1] {}, flutterTurn[2][span + 1] {};
    // The sines of the phases (sin, cos), while anchored.
    double wowSin = 0.0, wowCos = 1.0, flutterSin = 0.0, flutterCos = 1.0;
    bool anchored = false;
    // The depth in samples and the controls it was computed from (NaN: none yet).
    double depth = 0.0;
    float depthInputs[4] = { std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 0.0f };
};

} // namespace kelu
