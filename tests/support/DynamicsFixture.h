// The dynamics section's shared test rig: neutral settings and the three stages driven by hand.
#pragma once

#include <array>
#include <cmath>

#include "KeluDSP.h"

namespace kelutest
{

inline constexpr double rate = 48000.0;
inline constexpr int lookahead = 480; // 10 ms at 48 kHz

inline float dbToGain (float db) { return std::pow (10.0f, db / 20.0f); }
inline float gainToDb (float g) { return 20.0f * std::log10 (g); }

// Every module outside the dynamics section at its neutral setting, at full warmth, with the
// three dynamics stages off.
inline kelu::Parameters neutralChain()
{
    kelu::Parameters p;
    p.warmth = 100.0f;
    p.motion = false;
    p.noise = 0.0f;
    p.width = 100.0f;
    p.safety = false;
    p.gainMatch = false;
    p.midGain = 0.0f;
    p.drive = 0.0f;
    p.air = 0.0f;
    p.compression = 0.0f;
    p.ott = 0.0f;
    p.resonance = 0.0f;
    return p;
}

enum Uses
{
    useCompressor = 1,
    useMultiband = 2,
    useResonance = 4,
    useAll = 7
};

// The three stages on their own sections, driven as pass C drives them: coefficients follow
// the frame every 16 samples, io is the delayed signal and taps.equalised the undelayed one.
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
        if (count++ % 16 == 0)
        {
            compressor.update (frame);
            multiband.update (frame);
            resonance.update (frame);
        }

        kelu::ChainTaps taps;
        taps.equalised = equalised;
        taps.compGain = gainIn;
        if ((uses & useCompressor) != 0)
            compressor.process (frame, io, taps, meters);
        if ((uses & useMultiband) != 0)
            multiband.process (frame, io, taps, meters);
        if ((uses & useResonance) != 0)
            resonance.process (frame, io, taps, meters);
        compGain = taps.compGain;
        return io;
    }

    // The new frame's coefficients apply from the next sample.
    void setFrame (const kelu::Frame& f)
    {
        frame = f;
        count = 0;
    }

    std::array<kelu::Biquad, kelu::section::count> sections {};
    kelu::XorShift random;
    kelu::StageResources resources { sections.data(), &random };
    kelu::Compressor compressor { resources };
    kelu::Multiband multiband { resources };
    kelu::ResonanceSuppressor resonance { resources };
    kelu::Frame frame;
    int uses;
    int count = 0;
    kelu::BlockMeters meters;
    float compGain = 1.0f;
};

} // namespace kelutest
