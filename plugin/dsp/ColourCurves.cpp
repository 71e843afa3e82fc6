// The colour curves the editor draws: the equaliser-plus-air response and the saturator's
// static transfer. Pure functions of a snapshot, callable from any thread.
#include "Engine.h"

#include <algorithm>
#include <cmath>

#include "ControlLaws.h"
#include "FilterDesign.h"
#include "OnePole.h"

namespace kelu
{

namespace
{
    float finiteOr (float x, float fallback) noexcept { return std::isfinite (x) ? x : fallback; }
} // namespace

float Engine::colourResponseDb (const Parameters& p, float hz)
{
    constexpr double rate = 48000.0; // the curves are drawn for a fixed 48 kHz

    Frame f {};
    f.warmthAmount = law::warmthAmount (p.warmth);
    f.tone = law::toneAmount (p.tone);
    f.lowGain = finiteOr (p.lowGain, 0.0f);
    f.midGain = finiteOr (p.midGain, 0.0f);
    f.highGain = finiteOr (p.highGain, 0.0f);
    f.midFreq = finiteOr (p.midFreq, 1500.0f);

    Coefficients sections[4];
    Equaliser::design (f, rate, sections);
    f.air = finiteOr (p.air, 0.0f);
    f.airFreq = finiteOr (p.airFreq, 8000.0f);
    sections[3] = AirShelf::design (f, rate);

    const double w = twoPi * (double) std::clamp (finiteOr (hz, 1000.0f), 20.0f, 20000.0f) / rate;
    double sumDb = 0.0;
    for (const auto& c : sections)
        sumDb += 10.0 * std::log10 (std::max (magnitudeSquared (c, w), 1.0e-12));
    return (float) sumDb;
}

float Engine::saturationTransfer (const Parameters& p, float x)
{
    const float w = law::warmthAmount (p.warmth);
    const float d = std::clamp (finiteOr (p.drive, 0.0f), 0.0f, 100.0f);
    x = std::clamp (finiteOr (x, 0.0f), -1.0f, 1.0f);

    const auto& character = characterValues (p.character);
    const float gain = law::driveGain (character.driveGain, d);
    const float sat = HarmonicLayer::saturate (x, gain, character.driveBias);
    return x + law::driveBlend (d) * (sat - x) * w;
}

} // namespace kelu
