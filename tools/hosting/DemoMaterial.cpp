// The demo mix: four-on-the-floor drums at 120 BPM over a bass line and an A minor seventh.
#include "DemoMaterial.h"

#include <cmath>

namespace kelu::hosting
{

namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    constexpr double beat = 0.5; // seconds at 120 BPM

    struct Noise
    {
        uint32_t state = 22222u;
        float next() noexcept
        {
            state = state * 1664525u + 1013904223u;
            return (float) (state >> 8) / 8388608.0f - 1.0f;
        }
    };
} // namespace

juce::AudioBuffer<float> demoMix (double rate, double seconds)
{
    const int n = std::max (1, (int) (rate * seconds));
    juce::AudioBuffer<float> mix (2, n);
    mix.clear();
    auto* left = mix.getWritePointer (0);
    auto* right = mix.getWritePointer (1);

    Noise noise;
    const double bassNotes[] = { 55.0, 55.0, 65.41, 82.41, 55.0, 98.0, 82.41, 65.41 };
    const double chord[] = { 220.0, 261.63, 329.63, 392.0 };
    float previousNoise = 0.0f;
    double kickPhase = 0.0;

    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        const double inBeat = std::fmod (t, beat);
        const int beatIndex = (int) (t / beat);
        const double inEighth = std::fmod (t, beat / 2);
        const float white = noise.next();

        // Kick: a falling sine on every beat.
        const double kickFreq = 50.0 + 70.0 * std::exp (-inBeat * 30.0);
        kickPhase = inBeat < 1.0 / rate ? 0.0 : kickPhase + twoPi * kickFreq / rate;
        const float kick = 0.7f * (float) (std::sin (kickPhase) * std::exp (-inBeat * 7.0));

        // Snare on beats 2 and 4: noise and a 190 Hz body.
        float snare = 0.0f;
        if (beatIndex % 2 == 1)
            snare = (float) (std::exp (-inBeat * 22.0) * (0.3 * white + 0.15 * std::sin (twoPi * 190.0 * inBeat)));

        // Hats on every eighth: differentiated noise, short.
        const float hat = 0.25f * (white - previousNoise) * (float) std::exp (-inEighth * 90.0);
        previousNoise = white;

        // Bass: one note a beat, a few harmonics of a saw.
        const double f0 = bassNotes[beatIndex % 8];
        double bass = 0.0;
        for (int h = 1; h <= 6; ++h)
            bass += std::sin (twoPi * f0 * h * t) / h;
        bass *= 0.16 * std::exp (-inBeat * 2.5);

        // Chord: slow attack, held.
        double pad = 0.0;
        for (double f : chord)
            pad += std::sin (twoPi * f * t) + 0.3 * std::sin (twoPi * 2.0 * f * t + 0.5);
        pad *= 0.035 * std::min (1.0, t / 0.3);

        const float centre = kick + snare + (float) bass + 0.001f * white;
        left[i] = centre + 0.7f * hat + (float) pad * 1.1f;
        right[i] = centre + 1.0f * hat + (float) pad * 0.9f;
    }

    const float peak = mix.getMagnitude (0, n);
    if (peak > 0.0f)
        mix.applyGain (0.7079458f / peak); // -3 dBFS
    return mix;
}

} // namespace kelu::hosting
