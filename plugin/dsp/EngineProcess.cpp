// Engine processing: the block is cut into chunks; each chunk runs the control pass, the
// oversampled harmonic pass and the main chain, in that order.
#include "Engine.h"
#include "FastMath.h"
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
KELU_WIDE_VECTOR_CLONES void Engine::passControl (const float* left, const float* right, int n)
{
    float* workLeft = work.getWritePointer (0);
    float* workRight = work.getWritePointer (1);

    for (int i = 0; i < n; ++i)
    {
        if (numRamping > 0)
        {
            int stillRamping = 0;
            for (int r = 0; r < numRamping; ++r)
            {
                const int k = ramping[(size_t) r];
                auto& s = smoothers[(size_t) k];
                smoothed.*frameMembers[k] = s.getNextValue();
                if (s.isSmoothing())
                    ramping[(size_t) stillRamping++] = k;
            }
            numRamping = stillRamping;
        }

        Frame& f = frames[(size_t) i];
        f = smoothed;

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

// Pass C: the main chain. Each stage runs over the whole chunk before the next one starts,
// so a loop holds one stage's state in registers and its samples can overlap in the
// processor; every stage still sees exactly the samples, frames and coefficients it would
// see sample by sample. Coefficients follow the frames every 16 samples: each stage takes its
// update at the same samples, before processing them.
KELU_WIDE_VECTOR_CLONES void Engine::passMain (juce::AudioBuffer<float>& buffer, int startSample, int n)
{
    // The samples of this chunk at which the coefficients are updated: from firstUpdate, every 16.
    const int firstUpdate = std::max (filterCountdown, 0);
    const int lastUpdate = firstUpdate < n ? firstUpdate + (n - 1 - firstUpdate) / 16 * 16 : -1;
    filterCountdown = lastUpdate >= 0 ? 15 - (n - 1 - lastUpdate) : filterCountdown - n;

    Stereo* const q = equalised.data();
    Stereo* const y = chain.data();
    Stereo* const d = dry.data();
    float* const g = compGains.data();

    // Input aligned with the oversampler's output, plus the harmonic layer, equalised; then the
    // lookahead of the processed and the dry signal, and the hiss's gate and noise, which follow
    // the delayed dry signal alone.
    {
        const float* inLeft = buffer.getReadPointer (0, startSample);
        const float* inRight = buffer.getReadPointer (buffer.getNumChannels() > 1 ? 1 : 0, startSample);
        const float* harmonicsLeft = work.getReadPointer (0);
        const float* harmonicsRight = work.getReadPointer (1);

        for (int i = 0; i < n; ++i)
            d[i] = { sanitise (inLeft[i]), sanitise (inRight[i]) };
        preDelay.process (d, d, n);
        for (int i = 0; i < n; ++i)
            q[i] = { d[i].left + harmonicsLeft[i], d[i].right + harmonicsRight[i] };

        equaliser.processBlock (frames.data(), q, n, firstUpdate);

        lookaheadWet.process (q, y, n);
        lookaheadDry.process (d, d, n);
        for (int i = 0; i < n; ++i)
            hissSteps[(size_t) i] = hiss.advance (d[i]);
    }

    compressor.processBlock (frames.data(), y, q, g, n, firstUpdate, meters);
    multiband.processBlock (frames.data(), y, q, g, n, firstUpdate, meters);
    resonance.processBlock (frames.data(), y, n, firstUpdate, meters);

    airShelf.processBlock (frames.data(), y, n, firstUpdate);

    // Width and hiss have no coefficients to update.
    for (int i = 0; i < n; ++i)
    {
        ChainTaps taps;
        width.process (frames[(size_t) i], y[i], taps, meters);
        Hiss::add (frames[(size_t) i], y[i], hissSteps[(size_t) i]);
    }

    // The mix step's wet amounts and the tape's read delays (base delay plus wow and flutter),
    // which depend on the controls only.
    float* const wets = wetAmounts.data();
    float* const delays = tapeDelays.data();
    for (int i = 0; i < n; ++i)
    {
        const Frame& f = frames[(size_t) i];
        wets[i] = f.warmthAmount <= 1.0e-8f ? 0.0f : f.mix * (1.0f - f.bypass);
    }
    tapeMotion.modulation (frames.data(), wets, delays, n);
    for (int i = 0; i < n; ++i)
        delays[i] += (float) tapeDelay;

    // Mix with the aligned dry signal, then the tape; y becomes the tape output t, and q (no
    // longer needed) the dry signal r aligned with it for the delta.
    for (int i = 0; i < n; ++i)
    {
        const float wet = wets[i];
        tape.write (d[i].left + (y[i].left - d[i].left) * wet, d[i].right + (y[i].right - d[i].right) * wet);
        const TapePoint tapeAt = tapePoint (delays[i]);
        y[i] = { readTapeAt (tapeAt, 0), readTapeAt (tapeAt, 1) };

        tape.advance();
    }
    deltaDry.process (d, q, n);

    // Gain match; like the ceiling below it has no coefficients to update.
    loudnessMatch.processBlock (frames.data(), y, d, wets, n);

    // Output gain, delta, ceiling and write-back.
    const int numChannels = buffer.getNumChannels();
    float* outLeft = buffer.getWritePointer (0, startSample);
    float* outRight = numChannels > 1 ? buffer.getWritePointer (1, startSample) : nullptr;

    for (int i = 0; i < n; ++i)
    {
        const Frame& f = frames[(size_t) i];
        const Stereo t = y[i], r = q[i];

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
        ChainTaps taps;
        taps.wet = wets[i];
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
            const uint32_t position = visualData->scopeWritePos;
            const auto slot = position % (uint32_t) VisualData::ringSize;
            visualData->scopeLeft[slot] = oLeft;
            visualData->scopeRight[slot] = oRight;
            visualData->scopeWritePos.store (position + 1, std::memory_order_release);
        }
    }

    loudnessDeltaDb = loudnessMatch.loudnessDeltaDb();
    gainMatchDb = loudnessMatch.gainMatchDb();
}

// The tape read: a Catmull-Rom cubic through the four line samples around a fractional delay.
float Engine::readTape (int channel, float delaySamples) const noexcept
{
    return readTapeAt (tapePoint (delaySamples), channel);
}

Engine::TapePoint Engine::tapePoint (float delaySamples) const noexcept
{
    const int n = tape.length();

    float pos = (float) tape.position() - (std::isfinite (delaySamples) ? delaySamples : 0.0f);
    while (pos < 0.0f)
        pos += (float) n;

    const int i = (int) pos;
    const int at = i < n ? i : i % n; // i is rarely n or more
    const int after = at + 1 < n ? at + 1 : 0;
    return { at > 0 ? at - 1 : n - 1, at, after, after + 1 < n ? after + 1 : 0, pos - (float) i };
}

float Engine::readTapeAt (const TapePoint& p, int channel) const noexcept
{
    const auto& line = tape.line (channel == 0 ? 0 : 1);
    const float ym1 = line[(size_t) p.before];
    const float y0 = line[(size_t) p.at];
    const float y1 = line[(size_t) p.after];
    const float y2 = line[(size_t) p.afterNext];
    const float t = p.fraction;

    // Catmull-Rom cubic through the four points.
    return y0 + 0.5f * t * ((y1 - ym1) + t * ((2.0f * ym1 - 5.0f * y0 + 4.0f * y1 - y2)
                                            + t * (3.0f * (y0 - y1) + y2 - ym1)));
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
