// kelu::Engine: the whole real-time signal chain. Prepared off the audio thread, then
// processes blocks in place on the audio thread without allocating or locking. Each chunk of
// a block runs three passes: the control pass (smoothed controls, detectors, modulation), the
// harmonic pass (the harmonic layer at eight times the rate) and the chain pass (equaliser,
// lookahead, compressor, multiband, resonance suppressor, air, width, hiss, tape, gain match
// and the output step).
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "AirShelf.h"
#include "Compressor.h"
#include "ControlLaws.h"
#include "Equaliser.h"
#include "FilterDesign.h"
#include "Frame.h"
#include "HarmonicLayer.h"
#include "Hiss.h"
#include "KWeighting.h"
#include "LoudnessMatch.h"
#include "Modulation.h"
#include "Multiband.h"
#include "Oversampler.h"
#include "OutputStage.h"
#include "ParameterTable.h"
#include "Parameters.h"
#include "ResonanceSuppressor.h"
#include "StereoDelay.h"
#include "StereoWidth.h"
#include "TapeLine.h"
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

    // The next value of the generator the hiss and the random LFO share.
    float random() noexcept { return generator.nextBipolar(); }

    void setVisualData (VisualData* data) noexcept
    {
        visualData = data;
        output.setVisualData (data);
    }

    // Filter designs: coefficients already divided by a0, float from double arithmetic.
    static Coefficients peak (double rate, float hz, float q, float gainDb) noexcept
    {
        return designPeak (rate, hz, q, gainDb);
    }
    static Coefficients shelf (double rate, float hz, float gainDb, bool high) noexcept
    {
        return designShelf (rate, hz, gainDb, high);
    }
    static Coefficients bandpass (double rate, float hz, float q) noexcept { return designBandpass (rate, hz, q); }

    // Curves for display, callable from any thread without an engine.
    static float colourResponseDb (const Parameters& p, float hz);  // equaliser and air, dB at 48 kHz
    static float saturationTransfer (const Parameters& p, float x); // the drive stage's static curve
    static float lfoShapeValue (int shape, float phase) noexcept    // an LFO shape's value 0..1 at a phase
    {
        return Modulation::lfoShapeValue (shape, phase);
    }

    double getSampleRate() const noexcept { return sampleRate; }
    int getMaximumBlockSize() const noexcept { return maxBlockSize; }
    int getLatency() const noexcept { return latency; }
    int getOversamplerLatency() const noexcept { return oversamplerLatency; }
    int getLookahead() const noexcept { return lookahead; }
    int getTapeDelay() const noexcept { return tape.baseDelay(); }
    int getSmoothingSteps() const noexcept { return smoothingSteps; }
    Frame currentFrame() const noexcept; // the smoothers' current values
    Frame targetFrame() const noexcept;  // the smoothers' targets

    // What the last block measured, for the processor to publish.
    float inputPeak = 0.0f;
    float outputPeak = 0.0f;
    float maxReductionDb = 0.0f;
    float maxResCutDb = 0.0f;
    float loudnessDeltaDb = 0.0f;
    float gainMatchDb = 0.0f;

private:
    void processChunk (juce::AudioBuffer<float>& buffer, int startSample, int numSamples);
    void controlPass (const float* left, const float* right, int n);
    void harmonicPass (int n);
    void chainPass (juce::AudioBuffer<float>& buffer, int startSample, int n);
    void writeScopeValues() noexcept;
    void findRamps() noexcept;
    void updateStages (const Frame& f); // every chain stage's coefficients at once, after a reset
    template <typename Fn>
    void forEachChainStage (Fn&& fn);

    // Configuration, set by prepare.
    double sampleRate = 48000.0;
    int maxBlockSize = 512;
    int oversamplerLatency = 0; // the harmonic pass's delay, in samples
    int lookahead = 480;        // the dynamics' lookahead, in samples
    int latency = 552;          // oversampler, lookahead and tape together
    int smoothingSteps = 1200;

    Oversampler oversampler;
    bool prepared = false;
    // The control pass's results, one entry per sample of a chunk: the frames, the volume
    // modulation's gains and the drive focus's weights; and the sanitised input, which the
    // harmonic pass replaces by the harmonic layer.
    std::vector<Frame> frames;
    std::vector<float> volumeGain, focusWeight;
    juce::AudioBuffer<float> work;
    // The chain pass's signals, one entry per sample of a chunk: the equalised signal before
    // the lookahead, the signal through the chain, the dry signal aligned with the lookahead
    // and the one aligned with the tape, the compressor's gains and the mix step's wet amounts.
    std::vector<Stereo> equalised, chain, dry, dryAtTape;
    std::vector<float> compGains, wetAmounts;

    // Delay lines that keep the signals aligned: the dry input with the oversampler, the chain
    // and the dry signal with the lookahead, the dry signal with the tape for delta.
    StereoDelay preDelay, lookaheadWet, lookaheadDry, deltaDry;

    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, numFrameMembers> smoothers;
    // The smoothers' current values, and the members whose smoothers are ramping: the others
    // return their target every sample, which is already here.
    Frame smoothed {};
    std::array<int, numFrameMembers> ramping {};
    int numRamping = 0;
    // The targets last set: a block whose targets are the same to the bit leaves the smoothers
    // as they are, which spares small blocks the work of comparing every one of them.
    Frame lastTargets {};
    Parameters lastControls {}; // the controls the targets were last worked out from
    bool haveTargets = false;
    XorShift generator;      // the random LFO draws from it first in each chunk, then the hiss
    int updateCountdown = 0; // samples until the stages' next coefficient update
    BlockMeters meters;

    // The control pass's detectors.
    TransientFocus transientFocus;
    Modulation modulation { generator };
    // The harmonic pass.
    HarmonicLayer harmonicLayer;
    // The chain pass's stages, in signal order.
    Equaliser equaliser;
    Compressor compressor;
    Multiband multiband;
    ResonanceSuppressor resonance;
    AirShelf airShelf;
    StereoWidth width;
    Hiss hiss { generator };
    TapeLine tape;
    LoudnessMatch loudnessMatch;
    OutputStage output;

    VisualData* visualData = nullptr;
};

} // namespace kelu
