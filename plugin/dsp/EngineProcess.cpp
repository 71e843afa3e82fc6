// Engine processing: the block is cut into chunks; each chunk runs the control pass, the
// oversampled harmonic pass and the main chain, in that order.
#include "Engine.h"
#include "OnePole.h"

#include <algorithm>
#include <cmath>

namespace kelu
{

void Engine::process (juce::AudioBuffer<float>& buffer, const Parameters& p)
{
    if (oversampler == nullptr || buffer.getNumChannels() == 0)
        return;

    juce::ScopedNoDenormals noDenormals;

    setTargets (p, false);
    modulation.beginBlock (p);

    inputPeak = outputPeak = maxReductionDb = maxResCutDb = 0.0f;
    meters = {};

    const int total = buffer.getNumSamples();
    for (int start = 0; start < total; start += maxBlockSize)
        processChunk (buffer, start, std::min (total - start, maxBlockSize));

    maxReductionDb = meters.maxReductionDb;
    maxResCutDb = meters.maxResCutDb;

    if (visualData != nullptr)
        writeScopeValues();
}

void Engine::processChunk (juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    const float* left = buffer.getReadPointer (0, startSample);
    const float* right = buffer.getReadPointer (buffer.getNumChannels() > 1 ? 1 : 0, startSample);

    passControl (left, right, numSamples);
    passHarmonics (numSamples);
    passMain (buffer, startSample, numSamples);
}

// Pass A: smoothed frame, sanitised input, detectors and modulation, per base-rate sample.
void Engine::passControl (const float* left, const float* right, int n)
{
    float* workLeft = work.getWritePointer (0);
    float* workRight = work.getWritePointer (1);

    for (int i = 0; i < n; ++i)
    {
        Frame& f = frames[(size_t) i];
        for (int k = 0; k < numFrameMembers; ++k)
            f.*frameMembers[k] = smoothers[(size_t) k].getNextValue();

        const float l = sanitise (left[i]);
        const float r = sanitise (right[i]);
        workLeft[i] = l;
        workRight[i] = r;

        const float peak = std::max (std::abs (l), std::abs (r));
        inputPeak = std::max (inputPeak, peak);

        focusWeight[(size_t) i] = transientFocus.process (peak, f);
        volumeGain[(size_t) i] = modulation.process (peak, f);
    }
}

// Pass B: the harmonic layer at eight times the rate; leaves it, delayed by b, in the work buffer.
void Engine::passHarmonics (int n)
{
    juce::dsp::AudioBlock<float> block (work);
    auto chunk = block.getSubBlock (0, (size_t) n);
    auto up = oversampler->processSamplesUp (juce::dsp::AudioBlock<const float> (chunk));

    float* channels[2] = { up.getChannelPointer (0), up.getChannelPointer (1) };
    harmonicLayer.process (channels, (int) up.getNumSamples(), frames.data(), focusWeight.data());

    oversampler->processSamplesDown (chunk);
}

// Pass C: the main chain, per base-rate sample.
void Engine::passMain (juce::AudioBuffer<float>& buffer, int startSample, int n)
{
    const int numChannels = buffer.getNumChannels();
    float* outLeft = buffer.getWritePointer (0, startSample);
    float* outRight = numChannels > 1 ? buffer.getWritePointer (1, startSample) : nullptr;
    const float* harmonicsLeft = work.getReadPointer (0);
    const float* harmonicsRight = work.getReadPointer (1);

    for (int i = 0; i < n; ++i)
    {
        const Frame& f = frames[(size_t) i];

        if (filterCountdown <= 0)
        {
            updateFilters (f);
            filterCountdown = 15; // coefficients follow the controls every 16 samples
        }
        else
        {
            --filterCountdown;
        }

        // Input aligned with the oversampler's output.
        const float inLeft = sanitise (outLeft[i]);
        const float inRight = sanitise (outRight != nullptr ? outRight[i] : outLeft[i]);
        preDelay.write (inLeft, inRight);
        const Stereo x { preDelay.readOldest (0), preDelay.readOldest (1) };

        ChainTaps taps;
        Stereo s { x.left + harmonicsLeft[i], x.right + harmonicsRight[i] };
        equaliser.process (f, s, taps, meters);
        taps.equalised = s;

        lookaheadWet.write (s.left, s.right);
        lookaheadDry.write (x.left, x.right);
        Stereo y { lookaheadWet.readOldest (0), lookaheadWet.readOldest (1) };
        const Stereo d { lookaheadDry.readOldest (0), lookaheadDry.readOldest (1) };
        taps.dry = d;

        const float wet = f.warmthAmount <= 1.0e-8f ? 0.0f : f.mix * (1.0f - f.bypass);
        taps.wet = wet;

        compressor.process (f, y, taps, meters);
        multiband.process (f, y, taps, meters);
        resonance.process (f, y, taps, meters);
        airShelf.process (f, y, taps, meters);
        width.process (f, y, taps, meters);
        hiss.process (f, y, taps, meters);

        // Mix with the aligned dry signal, then the tape.
        tape.write (d.left + (y.left - d.left) * wet, d.right + (y.right - d.right) * wet);
        const float tapeRead = (float) tapeDelay + tapeMotion.modulation (f, wet);
        Stereo t { readTape (0, tapeRead), readTape (1, tapeRead) };

        deltaDry.write (d.left, d.right);
        const Stereo r { deltaDry.readOldest (0), deltaDry.readOldest (1) };

        loudnessMatch.process (f, t, taps, meters);

        const float active = 1.0f - f.bypass;
        const float outDb = f.output * active;
        if (outDb != outputGainDb)
        {
            outputGainDb = outDb;
            outputGain = std::pow (10.0f, outDb / 20.0f);
        }
        const float outGain = outputGain;
        const float vol = volumeGain[(size_t) i];
        const float deltaAmount = f.delta * active;
        Stereo o { outGain * (vol * t.left - deltaAmount * r.left),
                   outGain * (vol * t.right - deltaAmount * r.right) };
        ceiling.process (f, o, taps, meters);

        const float oLeft = sanitise (o.left);
        const float oRight = sanitise (o.right);
        outLeft[i] = oLeft;
        outputPeak = std::max (outputPeak, std::abs (oLeft));
        if (outRight != nullptr)
        {
            outRight[i] = oRight;
            outputPeak = std::max (outputPeak, std::abs (oRight));
        }

        if (visualData != nullptr && (i & 1) == 0)
        {
            const auto slot = visualData->scopeWritePos % (uint32_t) VisualData::ringSize;
            visualData->scopeLeft[slot] = oLeft;
            visualData->scopeRight[slot] = oRight;
            ++visualData->scopeWritePos;
        }

        preDelay.advance();
        lookaheadWet.advance();
        lookaheadDry.advance();
        tape.advance();
        deltaDry.advance();
        tapeMotion.advance();
    }

    loudnessDeltaDb = loudnessMatch.loudnessDeltaDb();
    gainMatchDb = loudnessMatch.gainMatchDb();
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
