// kelu::Engine: the whole real-time signal chain. Prepared off the audio thread, then
// processes blocks in place on the audio thread without allocating or locking.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "AirShelf.h"
#include "Compressor.h"
#include "Equaliser.h"
#include "FilterDesign.h"
#include "Frame.h"
#include "HarmonicLayer.h"
#include "Hiss.h"
#include "KWeighting.h"
#include "LoudnessMatch.h"
#include "Modulation.h"
#include "Multiband.h"
#include "ParameterTable.h"
#include "Parameters.h"
#include "ResonanceSuppressor.h"
#include "SafetyCeiling.h"
#include "StereoDelay.h"
#include "StereoWidth.h"
#include "TapeMotion.h"
#include "TransientFocus.h"
#include "VisualData.h"

namespace kelu
{

class Engine
{
public:
    using Frame = kelu::Frame;
    using KWeighted = kelu::KWeighted;

    Engine();

    void prepare (double sampleRate, int maximumBlockSize, const Parameters& p);
    void reset();
    void process (juce::AudioBuffer<float>& buffer, const Parameters& p);

    void setTargets (const Parameters& p, bool immediate);
    void updateFilters (const Frame& f);

    float random() noexcept { return generator.nextBipolar(); }
    float readTape (int channel, float delaySamples) const noexcept;

    void setVisualData (VisualData* data) noexcept { visualData = data; }

    // Filter designs: coefficients already divided by a0, float from double arithmetic.
    static Coefficients peak (double sampleRate, float hz, float q, float gainDb) noexcept
    {
        return designPeak (sampleRate, hz, q, gainDb);
    }
    static Coefficients shelf (double sampleRate, float hz, float gainDb, bool high) noexcept
    {
        return designShelf (sampleRate, hz, gainDb, high);
    }
    static Coefficients bandpass (double sampleRate, float hz, float q) noexcept
    {
        return designBandpass (sampleRate, hz, q);
    }

    // Curves for display, callable from any thread without an engine.
    static float colourResponseDb (const Parameters& p, float hz);   // equaliser and air, dB at 48 kHz
    static float saturationTransfer (const Parameters& p, float x);  // the drive stage's static curve
    static float lfoShapeValue (int shape, float phase) noexcept      // an LFO shape's value 0..1 at a phase
    {
        return Modulation::lfoShapeValue (shape, phase);
    }

    double getSampleRate() const noexcept { return sampleRate; }
    int getMaximumBlockSize() const noexcept { return maxBlockSize; }
    int getLatency() const noexcept { return latency; }
    int getOversamplerLatency() const noexcept { return oversamplerLatency; }
    int getLookahead() const noexcept { return lookahead; }
    int getTapeDelay() const noexcept { return tapeDelay; }
    int getSmoothingSteps() const noexcept { return smoothingSteps; }
    Frame currentFrame() const noexcept; // the smoothers' current values
    Frame targetFrame() const noexcept;  // the smoothers' targets

    // Published after every block, in this order.
    float inputPeak = 0.0f;
    float outputPeak = 0.0f;
    float maxReductionDb = 0.0f;
    float maxResCutDb = 0.0f;
    float loudnessDeltaDb = 0.0f;
    float gainMatchDb = 0.0f;

private:
    void processChunk (juce::AudioBuffer<float>& buffer, int startSample, int numSamples);
    void passControl (const float* left, const float* right, int n);
    void passHarmonics (int n);
    void passMain (juce::AudioBuffer<float>& buffer, int startSample, int n);
    void writeScopeValues() noexcept;
    void findRamps() noexcept;

    // Where a tape read at a delay falls: the four line indices around it and the fraction.
    struct TapePoint
    {
        int before, at, after, afterNext;
        float fraction;
    };
    TapePoint tapePoint (float delaySamples) const noexcept;
    float readTapeAt (const TapePoint& p, int channel) const noexcept;
    template <typename Fn> void forEachChainStage (Fn&& fn);

    // Configuration, set by prepare.
    double sampleRate = 48000.0;
    int maxBlockSize = 512;
    int oversamplerLatency = 0; // b
    int tapeDelay = 72;         // e
    int lookahead = 480;        // h
    int latency = 552;
    int smoothingSteps = 1200;

    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    juce::AudioBuffer<float> work;
    std::vector<Frame> frames;
    std::vector<float> volumeGain, focusWeight;
    // Pass C's signals between its stages, one entry per sample of a chunk: the equalised
    // signal before the lookahead, the signal through the chain, the aligned dry signal, the
    // compressor's gain, the mix step's wet amount, the tape's read delay and the hiss's gate
    // and noise.
    std::vector<Stereo> equalised, chain, dry;
    std::vector<float> compGains, wetAmounts, tapeDelays;
    std::vector<Hiss::Step> hissSteps;

    StereoDelay preDelay, lookaheadWet, lookaheadDry, tape, deltaDry;

    std::array<Biquad, section::count> sections {};
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, numFrameMembers> smoothers;
    // The smoothers' current values, and the members whose smoothers are ramping: the others
    // return their target every sample, which is already here.
    Frame smoothed {};
    std::array<int, numFrameMembers> ramping {};
    int numRamping = 0;
    XorShift generator;
    int filterCountdown = 0;
    float outputGainDb = 0.0f, outputGain = 1.0f; // the last output gain, to spare a pow per sample
    BlockMeters meters;
    StageResources shared { sections.data(), &generator };

    // Stages, in signal order.
    TransientFocus transientFocus;
    Modulation modulation { generator };
    HarmonicLayer harmonicLayer;
    Equaliser equaliser { shared };
    Compressor compressor { shared };
    Multiband multiband { shared };
    ResonanceSuppressor resonance { shared };
    AirShelf airShelf { shared };
    StereoWidth width { shared };
    Hiss hiss { shared };
    TapeMotion tapeMotion;
    LoudnessMatch loudnessMatch { shared };
    SafetyCeiling ceiling { shared };

    VisualData* visualData = nullptr;
};

} // namespace kelu
