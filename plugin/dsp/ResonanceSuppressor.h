// Resonance suppressor: five narrow band-pass detectors spread around the focus frequency.
// When a band's envelope comes close to the whole signal's envelope, that band is lowered by
// a narrow peaking cut of up to the set range. Detection reads the stage's input, so the
// cuts never feed back into their own detection.
#pragma once

#include "Stage.h"

namespace kelu
{

class ResonanceSuppressor
{
public:
    static constexpr int numBands = 5;
    static constexpr float bandFactors[numBands] = { 0.62f, 0.79f, 1.0f, 1.27f, 1.61f }; // of the focus

    explicit ResonanceSuppressor (StageResources r) : sections (r.sections) {}

    void prepare (double rate);
    void reset() noexcept;
    void update (const Frame& f) noexcept;
    void process (const Frame& f, Stereo& io, ChainTaps& taps, BlockMeters& meters) noexcept;

    float cutDb (int band) const noexcept;  // current cut, 0 or positive
    float bandHz (int band) const noexcept; // band frequency from the last update

private:
    Biquad& detector (int band, int channel) noexcept { return sections[section::resDetector + 2 * band + channel]; }
    Biquad& cutFilter (int band, int channel) noexcept { return sections[section::resCut + 2 * band + channel]; }

    Biquad* sections; // the engine's array; this stage owns the detector and cut pairs
    double sampleRate = 48000.0;
    float detectAttack = 0.0f, detectRelease = 0.0f; // 1 ms and 40 ms
    float cutAttack = 0.0f, cutRelease = 0.0f;       // from the attack and release controls
    float broadband = 0.0f;
    float envelopes[numBands] {};
    float cuts[numBands] {};
    float frequencies[numBands] {};
};

} // namespace kelu
