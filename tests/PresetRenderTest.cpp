// Every factory preset rendered through the engine on a mix of drums, bass, chords and
// noise: finite, under its ceiling, and within a sensible loudness change.
#include <gtest/gtest.h>

#include <iomanip>
#include <set>

#include "FactoryPresets.h"
#include "hosting/DemoMaterial.h"
#include "hosting/Loudness.h"

namespace
{

// A new meter for each call, so one buffer's loudness never adds to another's. The input and the
// outputs are measured the same way, which is what makes their difference a change in LU.
double loudnessOf (const juce::AudioBuffer<float>& b, double rate)
{
    kelu::hosting::LoudnessMeter meter (rate, b.getNumChannels());
    meter.add (b.getArrayOfReadPointers(), b.getNumSamples());
    return meter.integrated();
}

TEST (FactoryPresets, RenderCleanlyWithinTheirCeilingAndLoudness)
{
    constexpr double rate = 48000.0;
    const auto material = kelu::hosting::demoMix (rate, 6.0);
    const double inputLufs = loudnessOf (material, rate);

    std::cout << "[ presets  ] input " << std::fixed << std::setprecision (1) << inputLufs << " LUFS\n"
              << "[ presets  ]  #  name                   change LU  peak dBFS  ceiling\n";

    for (int i = 0; i < kelu::numFactoryPresets; ++i)
    {
        const auto& preset = kelu::factoryPresets()[i];
        const auto& p = preset.params;
        // A new engine for each preset keeps delay lines and envelopes of the last one out of this
        // measurement.
        kelu::Engine engine;
        engine.prepare (rate, 512, p);

        // The engine works in place, so each preset gets its own copy and the material stays dry.
        juce::AudioBuffer<float> out (material);
        for (int start = 0; start < out.getNumSamples(); start += 512)
        {
            juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), 2, start,
                                            std::min (512, out.getNumSamples() - start));
            engine.process (block, p);
        }

        // Checked sample by sample because a NaN compares false, so a peak search can pass over
        // it.
        bool finite = true;
        for (int ch = 0; ch < 2; ++ch)
            for (int s = 0; s < out.getNumSamples(); ++s)
                finite = finite && std::isfinite (out.getSample (ch, s));

        const float peak = out.getMagnitude (0, out.getNumSamples());
        const double change = loudnessOf (out, rate) - inputLufs;
        std::cout << "[ presets  ] " << std::setw (2) << i << "  " << std::left << std::setw (22) << preset.name
                  << std::right << std::setw (8) << change << std::setw (11)
                  << juce::Decibels::gainToDecibels (peak, -200.0f) << std::setw (9) << p.ceiling << "\n";

        SCOPED_TRACE (preset.name);
        EXPECT_TRUE (finite);
        // The ceiling is in dB: -1 dB becomes 10^(-0.05), about 0.891. The factor allows for float
        // rounding, less than a thousandth of a dB.
        EXPECT_LE (peak, std::pow (10.0f, p.ceiling / 20.0f) * 1.00001f);
        EXPECT_NEAR (change, 0.0, 12.0);
    }
}

} // namespace
