// The colour curves the editor draws: the equaliser-plus-air response and the saturator's
// static transfer. Pure functions of a snapshot, callable from any thread.
#include "Engine.h"

#include <algorithm>
#include <cmath>

#include "FilterDesign.h"
#include "OnePole.h"

namespace kelu
{

namespace
{
    float finiteOr (float x, float fallback) noexcept { return std::isfinite (x) ? x : fallback; }

    float shapedWarmth (float warmth) noexcept
    {
        const float w = std::clamp (finiteOr (warmth, 0.0f) / 100.0f, 0.0f, 1.0f);
        return 1.0f - (1.0f - w) * (1.0f - w);
    }
}

float Engine::colourResponseDb (const Parameters& p, float hz)
{
    constexpr double rate = 48000.0; // the curves are drawn for a fixed 48 kHz

    Frame f {};
    f.warmthAmount = shapedWarmth (p.warmth);
    f.tone = std::clamp (finiteOr (p.tone, 0.0f) / 100.0f, -1.0f, 1.0f);
    f.lowGain = finiteOr (p.lowGain, 0.0f);
    f.midGain = finiteOr (p.midGain, 0.0f);
    f.highGain = finiteOr (p.highGain, 0.0f);
    f.midFreq = finiteOr (p.midFreq, 1500.0f);

    Coefficients sections[4];
    Equaliser::design (f, rate, sections);
    const float air = finiteOr (p.air, 0.0f), airFreq = finiteOr (p.airFreq, 8000.0f);
    sections[3] = designShelf (rate, std::clamp (airFreq, 20.0f, 20640.0f), 0.09f * air * f.warmthAmount, true);

    const double w = twoPi * (double) std::clamp (finiteOr (hz, 1000.0f), 20.0f, 20000.0f) / rate;
    double sumDb = 0.0;
    for (const auto& c : sections)
        sumDb += 10.0 * std::log10 (std::max (magnitudeSquared (c, w), 1.0e-12));
    return (float) sumDb;
}

float Engine::saturationTransfer (const Parameters& p, float x)
{
    const float w = shapedWarmth (p.warmth);
    const float d = std::clamp (finiteOr (p.drive, 0.0f), 0.0f, 100.0f);
    x = std::clamp (finiteOr (x, 0.0f), -1.0f, 1.0f);

    const auto& character = characterValues (p.character);
    const float gain = character.driveGain * std::pow (10.0f, 0.009f * d);
    const float sat = HarmonicLayer::saturate (x, gain, character.driveBias);
    return x + std::min (0.02f * d, 1.0f) * (sat - x) * w;
}

} // namespace kelu
