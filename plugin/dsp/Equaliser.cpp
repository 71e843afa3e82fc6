// Equaliser designs: tone tilts the two shelves by up to 6 dB in opposite directions.
#include "Equaliser.h"

#include <algorithm>

#include "ControlLaws.h"
#include "FilterDesign.h"

namespace kelu
{

Equaliser::Bands Equaliser::bandsFor (const Frame& f, double sampleRate) noexcept
{
    const float w = f.warmthAmount;
    const float nyquistLimit = law::highestFilterHz (sampleRate);
    return { { std::min (180.0f, nyquistLimit), std::clamp (f.midFreq, 20.0f, nyquistLimit), std::min (5000.0f, nyquistLimit) },
             { (f.lowGain - 6.0f * f.tone) * w, f.midGain * w, (f.highGain + 6.0f * f.tone) * w } };
}

Coefficients Equaliser::designBand (int band, double sampleRate, float hz, float gainDb) noexcept
{
    if (band == 1)
        return designPeak (sampleRate, hz, 0.75f, gainDb);
    return designShelf (sampleRate, hz, gainDb, band == 2);
}

void Equaliser::design (const Frame& f, double sampleRate, Coefficients out[3]) noexcept
{
    const Bands b = bandsFor (f, sampleRate);
    for (int band = 0; band < 3; ++band)
        out[band] = designBand (band, sampleRate, b.hz[band], b.gainDb[band]);
}

// A band is redesigned only when its frequency or gain has moved since its last design.
void Equaliser::update (const Frame& f) noexcept
{
    const Bands b = bandsFor (f, sampleRate);
    for (int band = 0; band < 3; ++band)
    {
        if (b.hz[band] == designed.hz[band] && b.gainDb[band] == designed.gainDb[band])
            continue;

        designed.hz[band] = b.hz[band];
        designed.gainDb[band] = b.gainDb[band];
        sections[2 * band].c = sections[2 * band + 1].c = designBand (band, sampleRate, b.hz[band], b.gainDb[band]);
        resting[2 * band] = sections[2 * band].atRest();
        resting[2 * band + 1] = sections[2 * band + 1].atRest();
    }
}

} // namespace kelu
