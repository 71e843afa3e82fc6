// Equaliser designs: tone tilts the two shelves by up to 6 dB in opposite directions.
#include "Equaliser.h"

#include <algorithm>

#include "FilterDesign.h"

namespace kelu
{

void Equaliser::design (const Frame& f, double sampleRate, Coefficients out[3]) noexcept
{
    const float w = f.warmthAmount;
    const float nyquistLimit = (float) (0.43 * sampleRate);
    out[0] = designShelf (sampleRate, std::min (180.0f, nyquistLimit), (f.lowGain - 6.0f * f.tone) * w, false);
    out[1] = designPeak (sampleRate, std::clamp (f.midFreq, 20.0f, nyquistLimit), 0.75f, f.midGain * w);
    out[2] = designShelf (sampleRate, std::min (5000.0f, nyquistLimit), (f.highGain + 6.0f * f.tone) * w, true);
}

void Equaliser::update (const Frame& f) noexcept
{
    Coefficients c[3];
    design (f, sampleRate, c);
    for (int band = 0; band < 3; ++band)
        sections[2 * band].c = sections[2 * band + 1].c = c[band];
}

} // namespace kelu
