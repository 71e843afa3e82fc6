// Resonance suppressor.
#include "ResonanceSuppressor.h"

#include <algorithm>
#include <cmath>

#include "FilterDesign.h"
#include "OnePole.h"

namespace kelu
{

namespace
{
    constexpr float bandQ = 8.0f;
    constexpr float lowestHz = 100.0f;
}

void ResonanceSuppressor::prepare (double rate)
{
    sampleRate = rate;
    detectAttack = timeCoefficient (0.001, rate);
    detectRelease = timeCoefficient (0.040, rate);
}

void ResonanceSuppressor::reset() noexcept
{
    broadband = 0.0f;
    for (int k = 0; k < numBands; ++k)
    {
        envelopes[k] = 0.0f;
        cuts[k] = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
        {
            auto& d = detector (k, ch);
            d.z1 = d.z2 = 0.0f;
            cutFilter (k, ch).setIdentity(); // no cut, no state
        }
    }
}

void ResonanceSuppressor::update (const Frame& f) noexcept
{
    const float highestHz = (float) (0.43 * sampleRate);
    for (int k = 0; k < numBands; ++k)
    {
        const float hz = std::clamp (f.resFocus * bandFactors[k], lowestHz, highestHz);
        frequencies[k] = hz;

        const auto bandpass = designBandpass (sampleRate, hz, bandQ);
        detector (k, 0).c = bandpass;
        detector (k, 1).c = bandpass;

        // The identity while the cut is below 1e-5 dB.
        const auto peak = designPeak (sampleRate, hz, bandQ, -cuts[k]);
        cutFilter (k, 0).c = peak;
        cutFilter (k, 1).c = peak;
    }

    cutAttack = msCoefficient (f.resAttack, sampleRate);
    cutRelease = msCoefficient (f.resRelease, sampleRate);
}

void ResonanceSuppressor::process (const Frame& f, Stereo& io, ChainTaps&, BlockMeters& meters) noexcept
{
    const float pk = std::max (std::abs (io.left), std::abs (io.right));
    broadband += (pk - broadband) * (pk > broadband ? detectAttack : detectRelease);

    // A band must reach this share of the broadband envelope to be cut: 0.85 at sensitivity 0,
    // 0.2 at 100.
    const float threshold = 0.85f - 0.0065f * f.resSensitivity;
    // Nothing is cut below -72 dB; full action from -60 dB.
    const float gate = std::clamp ((20.0f * std::log10 (std::max (broadband, 1.0e-8f)) + 72.0f) / 12.0f, 0.0f, 1.0f);
    const float amount = std::sqrt (std::clamp (f.resonance * f.warmthAmount / 100.0f, 0.0f, 1.0f));
    const float reference = std::max (broadband, 1.0e-5f);

    for (int k = 0; k < numBands; ++k)
    {
        const float bp = std::max (std::abs (detector (k, 0).process (io.left)),
                                   std::abs (detector (k, 1).process (io.right)));
        envelopes[k] += (bp - envelopes[k]) * (bp > envelopes[k] ? detectAttack : detectRelease);

        const float dominance = std::clamp ((envelopes[k] / reference - threshold) / (1.0f - threshold), 0.0f, 1.0f);
        const float target = f.resMaxCut * amount * dominance * gate;
        cuts[k] += (target - cuts[k]) * (target > cuts[k] ? cutAttack : cutRelease);
        meters.maxResCutDb = std::max (meters.maxResCutDb, cuts[k]);
    }

    // The cuts as designed at the last update, band 0 first.
    for (int k = 0; k < numBands; ++k)
    {
        io.left = cutFilter (k, 0).process (io.left);
        io.right = cutFilter (k, 1).process (io.right);
    }
}

float ResonanceSuppressor::cutDb (int band) const noexcept
{
    return cuts[std::clamp (band, 0, numBands - 1)];
}

float ResonanceSuppressor::bandHz (int band) const noexcept
{
    return frequencies[std::clamp (band, 0, numBands - 1)];
}

} // namespace kelu
