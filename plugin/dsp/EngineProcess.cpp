// Engine processing: the block is cut into chunks; each chunk runs the control pass, the
// oversampled harmonic pass and the chain pass, in that order.
#include "DenormalGuard.h"
#include "Engine.h"
#include "FastMath.h"
#include "OnePole.h"

#include <algorithm>
#include <cmath>

namespace kelu
{

namespace
{
    // The mix step's wet amount: none at all while the warmth is practically off, so that the
    // tape then passes the dry signal alone.
    inline float wetAmount (const Frame& f) noexcept
    {
        return f.warmthAmount <= 1.0e-8f ? 0.0f : f.mix * (1.0f - f.bypass);
    }
} // namespace

void Engine::process (juce::AudioBuffer<float>& buffer, const Parameters& p)
{
    if (! prepared || buffer.getNumChannels() == 0)
        return;

    DenormalGuard noDenormals;

    setTargets (p, false);
    modulation.beginBlock (p);

    inputPeak = outputPeak = maxReductionDb = maxResCutDb = 0.0f;
    meters = {};
    output.clearPeak();

    const int total = buffer.getNumSamples();
    for (int start = 0; start < total; start += maxBlockSize)
        processChunk (buffer, start, std::min (total - start, maxBlockSize));

    outputPeak = output.outputPeak();
    maxReductionDb = meters.maxReductionDb;
    maxResCutDb = meters.maxResCutDb;
    loudnessDeltaDb = loudnessMatch.loudnessDeltaDb();
    gainMatchDb = loudnessMatch.gainMatchDb();

    if (visualData != nullptr)
        writeScopeValues();
}

void Engine::processChunk (juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    const float* left = buffer.getReadPointer (0, startSample);
    const float* right = buffer.getReadPointer (buffer.getNumChannels() > 1 ? 1 : 0, startSample);

    controlPass (left, right, numSamples);
    harmonicPass (numSamples);
    chainPass (buffer, startSample, numSamples);
}

// The control pass, per base-rate sample: the smoothed frame, the sanitised input, the input
// peak, the drive focus's weight and the modulation, which moves the frame and gives the
// volume gain.
KELU_WIDE_VECTOR_CLONES void Engine::controlPass (const float* left, const float* right, int n)
{
    float* workLeft = work.getWritePointer (0);
    float* workRight = work.getWritePointer (1);

    for (int i = 0; i < n; ++i)
    {
        if (numRamping > 0)
        {
            int stillRamping = 0;
            for (int j = 0; j < numRamping; ++j)
            {
                const int member = ramping[(size_t) j];
                auto& smoother = smoothers[(size_t) member];
                smoothed.*frameMembers[member] = smoother.getNextValue();
                if (smoother.isSmoothing())
                    ramping[(size_t) stillRamping++] = member;
            }
            numRamping = stillRamping;
        }

        Frame& f = frames[(size_t) i];
        f = smoothed;

        const float inLeft = sanitise (left[i]);
        const float inRight = sanitise (right[i]);
        workLeft[i] = inLeft;
        workRight[i] = inRight;

        const float peak = std::max (std::abs (inLeft), std::abs (inRight));
        inputPeak = std::max (inputPeak, peak);

        focusWeight[(size_t) i] = transientFocus.process (peak, f);
        volumeGain[(size_t) i] = modulation.process (peak, f);
    }
}

// The harmonic pass: the harmonic layer at eight times the rate. It leaves the layer in the
// work buffer, delayed by the oversampler's latency.
void Engine::harmonicPass (int n)
{
    float* const chunk[2] = { work.getWritePointer (0), work.getWritePointer (1) };
    const auto up = oversampler.processUp (chunk, n);
    harmonicLayer.process (up.data(), n * Oversampler::factor, frames.data(), focusWeight.data());
    oversampler.processDown (chunk, n);
}

// The chain pass. Each stage runs over the whole chunk before the next one starts, so a loop
// holds one stage's state in registers and its samples can overlap in the processor; every
// stage still sees exactly the samples, frames and coefficients it would see sample by
// sample. Coefficients follow the frames every 16 samples: each stage takes its update at the
// same samples, before processing them.
KELU_WIDE_VECTOR_CLONES void Engine::chainPass (juce::AudioBuffer<float>& buffer, int startSample, int n)
{
    // The samples of this chunk at which the coefficients are updated: from firstUpdate, every 16.
    const int firstUpdate = std::max (updateCountdown, 0);
    const int lastUpdate = firstUpdate < n ? firstUpdate + (n - 1 - firstUpdate) / 16 * 16 : -1;
    updateCountdown = lastUpdate >= 0 ? 15 - (n - 1 - lastUpdate) : updateCountdown - n;

    Stereo* const equalisedSignal = equalised.data();
    Stereo* const drySignal = dry.data();
    float* const wets = wetAmounts.data();
    for (int i = 0; i < n; ++i)
        wets[i] = wetAmount (frames[(size_t) i]);

    const ChainBlock block { frames.data(), chain.data(), equalisedSignal, drySignal,
                             compGains.data(), wets, firstUpdate, meters };

    // The input aligned with the oversampler's output, plus the harmonic layer, equalised.
    const float* inLeft = buffer.getReadPointer (0, startSample);
    const float* inRight = buffer.getReadPointer (buffer.getNumChannels() > 1 ? 1 : 0, startSample);
    const float* harmonicsLeft = work.getReadPointer (0);
    const float* harmonicsRight = work.getReadPointer (1);
    for (int i = 0; i < n; ++i)
        drySignal[i] = { sanitise (inLeft[i]), sanitise (inRight[i]) };
    preDelay.process (drySignal, drySignal, n);
    for (int i = 0; i < n; ++i)
        equalisedSignal[i] = { drySignal[i].left + harmonicsLeft[i], drySignal[i].right + harmonicsRight[i] };
    equaliser.processBlock (block.withSignal (equalisedSignal), n);

    // The lookahead: the chain goes on with the equalised signal delayed, while the dynamics'
    // detectors read it undelayed; the dry signal is delayed alike.
    lookaheadWet.process (equalisedSignal, block.signal, n);
    lookaheadDry.process (drySignal, drySignal, n);

    // The dynamics, the air shelf, the stereo image and the hiss; then the tape, which mixes
    // the chain with the dry signal; then the gain match against the dry signal's loudness.
    compressor.processBlock (block, n);
    multiband.processBlock (block, n);
    resonance.processBlock (block, n);
    airShelf.processBlock (block, n);
    width.processBlock (block, n);
    hiss.processBlock (block, n);
    tape.processBlock (block, n);
    loudnessMatch.processBlock (block, n);

    // The output step; delta takes away the dry signal delayed as the tape delays the mix.
    deltaDry.process (drySignal, dryAtTape.data(), n);
    const int numChannels = buffer.getNumChannels();
    output.processBlock (block.withDry (dryAtTape.data()), n, volumeGain.data(), buffer.getWritePointer (0, startSample),
                         numChannels > 1 ? buffer.getWritePointer (1, startSample) : nullptr);
}

void Engine::writeScopeValues() noexcept
{
    auto& v = *visualData;
    v.inputPeak = inputPeak;
    v.outputPeak = outputPeak;
    v.lfoValue = modulation.lfoValue();
    v.lfoPhase = modulation.phase();
    v.envelope = modulation.envelopeValue();
    v.transient = transientFocus.transient();
    v.focusWeight = transientFocus.weight();
    v.volumeModDb = modulation.volumeModDb();
    v.compLevelDb = compressor.levelDb();
    v.compReductionDb = compressor.reductionDb();
    for (int k = 0; k < Multiband::numBands; ++k)
    {
        v.bandLevelDb[k] = multiband.bandLevelDb (k);
        v.bandGainDb[k] = multiband.bandGainDb (k);
    }
    for (int k = 0; k < ResonanceSuppressor::numBands; ++k)
    {
        v.resCutDb[k] = resonance.cutDb (k);
        v.resFreqHz[k] = resonance.bandHz (k);
    }
}

} // namespace kelu
