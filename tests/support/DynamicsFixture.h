// The dynamics section's shared test rig: neutral settings and the three stages driven by hand.
#pragma once

#include <cmath>

#include "KeluDSP.h"
#include "support/Settings.h"

namespace kelutest
{

inline constexpr double rate = 48000.0;
inline constexpr int lookahead = 480; // 10 ms at 48 kHz

inline float dbToGain (float db) { return std::pow (10.0f, db / 20.0f); }
inline float gainToDb (float g) { return 20.0f * std::log10 (g); }

enum Uses
{
    useCompressor = 1,
    useMultiband = 2,
    useResonance = 4,
    useAll = 7
};

// The three dynamics stages driven as the engine's chain pass drives them, one sample per
// block: coefficients follow the frame every 16 samples, the signal is the delayed one and
// equalised the undelayed one.
struct Dynamics
{
    explicit Dynamics (const kelu::Frame& f, int stages = useAll, double sampleRate = rate)
        : frame (f), uses (stages)
    {
        compressor.prepare (sampleRate);
        multiband.prepare (sampleRate);
        resonance.prepare (sampleRate);
        compressor.reset();
        multiband.reset();
        resonance.reset();
    }

    kelu::Stereo step (kelu::Stereo io, kelu::Stereo equalised, float gainIn = 1.0f)
    {
        // The update falls on this sample every 16, else beyond this one-sample block.
        const int firstUpdate = (16 - count++ % 16) % 16;
        compGain = gainIn;
        const kelu::ChainBlock block { &frame, &io, &equalised, nullptr, &compGain, nullptr, firstUpdate, meters };
        if ((uses & useCompressor) != 0)
            compressor.processBlock (block, 1);
        if ((uses & useMultiband) != 0)
            multiband.processBlock (block, 1);
        if ((uses & useResonance) != 0)
            resonance.processBlock (block, 1);
        return io;
    }

    // The new frame's coefficients apply from the next sample.
    void setFrame (const kelu::Frame& f)
    {
        frame = f;
        count = 0;
    }

    kelu::Compressor compressor;
    kelu::Multiband multiband;
    kelu::ResonanceSuppressor resonance;
    kelu::Frame frame;
    int uses;
    int count = 0;
    kelu::BlockMeters meters;
    float compGain = 1.0f;
};

} // namespace kelutest
