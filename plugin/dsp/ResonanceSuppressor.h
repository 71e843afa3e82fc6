// Resonance suppressor: five narrow band-pass detectors spread around the focus frequency.
// When a band's envelope comes close to the whole signal's envelope, that band is lowered by
// a narrow peaking cut of up to the set range. Detection reads the stage's input, so the
// cuts never feed back into their own detection.
#pragma once

#include "FilterDesign.h"
#include "Stage.h"

namespace kelu
{

class ResonanceSuppressor
{
public:
    static constexpr int numBands = 5;
    static constexpr float bandFactors[numBands] = { 0.62f, 0.79f, 1.0f, 1.27f, 1.61f }; // of the focus

    void prepare (double rate);
    void reset() noexcept;
    void update (const Frame& f) noexcept;
    void processBlock (const ChainBlock& block, int n) noexcept;

    float cutDb (int band) const noexcept;  // current cut, 0 or positive
    float bandHz (int band) const noexcept; // band frequency from the last update

private:
    // Up to segmentLength samples under one set of coefficients.
    void processSegment (const Frame* frames, Stereo* io, int n, BlockMeters& meters) noexcept;
    void runCutFilters (Stereo* io, int n) noexcept;

    void forgetDesigns() noexcept;

    // The detector band-passes, band k left in lane k and right in lane rightLanes + k (a lane
    // of padding after each side makes whole vectors), and the cut peaks, a (left, right) pair
    // per band.
    static constexpr int rightLanes = 6;
    SectionBank<2 * rightLanes> detectors;
    Biquad cutFilters[2 * numBands];  // band k: 2k left, 2k + 1 right
    bool cutResting[2 * numBands] {}; // each cut section at rest

    double sampleRate = 48000.0;
    // What the sections were last designed for (NaN: nothing yet): the focus, each band's cut
    // and the timing controls; the peak shapes hold the sines and cosines of the band frequencies.
    float designedFocus = 0.0f, designedAttackMs = 0.0f, designedReleaseMs = 0.0f;
    float designedCuts[numBands] {};
    PeakShape shapes[numBands];
    float detectAttack = 0.0f, detectRelease = 0.0f; // 1 ms and 40 ms
    float cutAttack = 0.0f, cutRelease = 0.0f;       // from the attack and release controls
    float broadband = 0.0f;
    float envelopes[8] {}; // band k in lane k, the rest unused
    float cuts[numBands] {};
    float frequencies[numBands] {};
};

} // namespace kelu
