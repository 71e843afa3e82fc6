// The harmonic layer: a band-weighted biased tanh saturator and odd air harmonics, leaving
// only the distortion products, scaled by the warmth.
//
// The work goes in groups of up to eight frames (64 oversampled samples per channel), each in
// three sweeps: the band split (one-pole recursions), the saturator and air harmonics (every
// sample on its own, so that sweep vectorises, tanh included) and the DC blocker (a recursion
// again). A one-pole step waits on the one before it, so the DC blocker of a group runs in the
// same loop as the band split of the next group: the two recursions fill each other's waits.
#include "HarmonicLayer.h"

#include <algorithm>
#include <cmath>

#include "FastMath.h"
#include "OnePole.h"

namespace kelu
{

namespace
{
    KELU_WIDE_VECTOR_CLONES void tanhInPlace (float* values, int count) noexcept
    {
        for (int k = 0; k < count; ++k)
            values[k] = fastmath::tanh (values[k]);
    }
}

void HarmonicLayer::prepare (double baseRate)
{
    oversampledRate = 8.0 * baseRate;
    cLow = cornerCoefficient (210.0, oversampledRate);
    cBody = cornerCoefficient (4200.0, oversampledRate);
    cDc = cornerCoefficient (5.0, oversampledRate);
}

void HarmonicLayer::reset()
{
    state[0] = state[1] = {};
    cAir = 0.0f;
}

float HarmonicLayer::saturate (float u, float gain, float bias) noexcept
{
    const float tb = fastmath::tanh (bias);
    return (fastmath::tanh (gain * u + bias) - tb) / (gain * (1.0f - tb * tb))
           * (0.25f * gain / fastmath::tanh (0.25f * gain));
}

const HarmonicLayer::Drive& HarmonicLayer::driveFor (const Frame& f) noexcept
{
    if (f.driveGain != drive.driveGain || f.drive != drive.drive || f.driveBias != drive.bias)
    {
        drive.driveGain = f.driveGain;
        drive.drive = f.drive;
        drive.bias = f.driveBias;
        drive.gain = f.driveGain * std::pow (10.0f, 0.009f * f.drive); // up to +18 dB over drive 0..100
        drive.tanhBias = fastmath::tanh (f.driveBias);
        drive.scale = (0.25f * drive.gain / fastmath::tanh (0.25f * drive.gain))
                      / (drive.gain * (1.0f - drive.tanhBias * drive.tanhBias));
    }
    return drive;
}

void HarmonicLayer::process (float* const* channels, int numSamples, const Frame* frames,
                             const float* weights) noexcept
{
    const int numFrames = numSamples / 8;
    if (numFrames <= 0)
        return;

    // The air corner follows its control every 64 oversampled samples, from each group's first frame.
    cAir = cornerCoefficient (frames[0].airFreq, oversampledRate);
    splitBands (splits[0], channels, 8 * std::min (framesPerGroup, numFrames));

    for (int first = 0, current = 0; first < numFrames; first += framesPerGroup, current ^= 1)
    {
        const int count = std::min (framesPerGroup, numFrames - first);
        float* const x[2] = { channels[0] + 8 * first, channels[1] + 8 * first };
        computeTerms (splits[current], x, count, frames + first, weights + first);

        const int nextFirst = first + framesPerGroup;
        if (nextFirst < numFrames)
        {
            cAir = cornerCoefficient (frames[nextFirst].airFreq, oversampledRate);
            float* const next[2] = { channels[0] + 8 * nextFirst, channels[1] + 8 * nextFirst };
            splitAndBlockDc (splits[current ^ 1], next, 8 * std::min (framesPerGroup, numFrames - nextFirst),
                             x, 8 * count, frames + first);
        }
        else
        {
            blockDc (x, 0, 8 * count, frames + first);
        }
    }
}

// Band split and air band: s += (x - s) c for the 210 Hz, 4200 Hz and air low-passes, both
// channels side by side.
void HarmonicLayer::splitBands (Split& out, float* const* x, int numSamples) noexcept
{
    float low[2] = { state[0].low, state[1].low }, body[2] = { state[0].body, state[1].body };
    float air[2] = { state[0].air, state[1].air };
    for (int k = 0; k < numSamples; ++k)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            const float in = x[ch][k];
            out.low[ch][k] = low[ch] += (in - low[ch]) * cLow;
            out.body[ch][k] = body[ch] += (in - body[ch]) * cBody;
            out.air[ch][k] = air[ch] += (in - air[ch]) * cAir;
        }
    }
    for (int ch = 0; ch < 2; ++ch)
    {
        state[ch].low = low[ch];
        state[ch].body = body[ch];
        state[ch].air = air[ch];
    }
}

// The saturator and the air harmonics of each sample; a term whose factor is zero is not
// computed. The frame values are spread over the frame's samples first, so that every loop
// here runs over independent samples and vectorises (tanh included). The results wait in
// `terms` for the DC blocker.
KELU_WIDE_VECTOR_CLONES void HarmonicLayer::computeTerms (const Split& in, float* const* x, int numFrames,
                                                          const Frame* frames, const float* weights) noexcept
{
    // Per sample: band weights, the saturator's gain, bias, offset and normalisation, the drive
    // and air factors, and whether each factor is non-zero (an all-ones or all-zeros mask).
    float lowWeight[groupSamples], highWeight[groupSamples], gain[groupSamples], bias[groupSamples];
    float tanhBias[groupSamples], scale[groupSamples], blend[groupSamples], air[groupSamples];
    uint32_t driving[groupSamples], airing[groupSamples];
    bool anyDrive = false, anyAir = false;

    for (int i = 0; i < numFrames; ++i)
    {
        const Frame& f = frames[i];
        const float frameBlend = std::min (0.02f * f.drive, 1.0f) * weights[i]; // full distortion from drive 50 up
        const float frameAir = 0.25f * f.air / 100.0f;
        Drive d;
        if (frameBlend != 0.0f)
            d = driveFor (f);
        anyDrive = anyDrive || frameBlend != 0.0f;
        anyAir = anyAir || frameAir != 0.0f;

        for (int k = 8 * i; k < 8 * i + 8; ++k)
        {
            lowWeight[k] = f.lowWeight;
            highWeight[k] = f.highWeight;
            gain[k] = d.gain;
            bias[k] = frameBlend != 0.0f ? f.driveBias : 0.0f;
            tanhBias[k] = d.tanhBias;
            scale[k] = d.scale;
            blend[k] = frameBlend;
            air[k] = frameAir;
            driving[k] = frameBlend != 0.0f ? ~0u : 0u;
            airing[k] = frameAir != 0.0f ? ~0u : 0u;
        }
    }

    // Per channel: the saturator input u, the saturator's argument, the scaled air band v.
    const int numSamples = 8 * numFrames;
    float u[2][groupSamples], driveTanh[2][groupSamples], v[2][groupSamples], airTanh[2][groupSamples];
    for (int ch = 0; ch < 2; ++ch)
    {
        const float* __restrict low = in.low[ch];
        const float* __restrict body = in.body[ch];
        const float* __restrict airLow = in.air[ch];
        const float* __restrict xc = x[ch];
        for (int k = 0; k < numSamples; ++k)
        {
            u[ch][k] = lowWeight[k] * low[k] + (body[k] - low[k]) + highWeight[k] * (xc[k] - body[k]);
            driveTanh[ch][k] = gain[k] * u[ch][k] + bias[k];
            v[ch][k] = 2.6f * (xc[k] - airLow[k]);
            airTanh[ch][k] = v[ch][k];
        }
    }

    // The tanh of every sample of the group in one go; in a whole group the two channels lie
    // end to end.
    const auto tanhOfGroup = [&] (float (&values)[2][groupSamples]) {
        if (numFrames == framesPerGroup)
        {
            tanhInPlace (values[0], 2 * groupSamples);
        }
        else
        {
            tanhInPlace (values[0], numSamples);
            tanhInPlace (values[1], numSamples);
        }
    };
    if (anyDrive)
        tanhOfGroup (driveTanh);
    if (anyAir)
        tanhOfGroup (airTanh);

    // t = drive term (+0 without drive) + air term (added only with air), selected by the masks.
    for (int ch = 0; ch < 2; ++ch)
    {
        float* __restrict t = terms[ch];
        for (int k = 0; k < numSamples; ++k)
        {
            const float driveTerm = blend[k] * ((driveTanh[ch][k] - tanhBias[k]) * scale[k] - u[ch][k]);
            const float withDrive = fastmath::bitsToFloat (fastmath::floatToBits (driveTerm) & driving[k]);
            const float withAir = withDrive + air[k] * (airTanh[ch][k] - v[ch][k]);
            t[k] = fastmath::bitsToFloat ((fastmath::floatToBits (withAir) & airing[k])
                                          | (fastmath::floatToBits (withDrive) & ~airing[k]));
        }
    }
}

// DC blocker and warmth over samples from..to of a group: the layer's output replaces x.
void HarmonicLayer::blockDc (float* const* x, int from, int to, const Frame* frames) noexcept
{
    float dc[2] = { state[0].dc, state[1].dc };
    for (int k = from; k < to; ++k)
    {
        const float warmth = frames[k >> 3].warmthAmount;
        for (int ch = 0; ch < 2; ++ch)
        {
            const float t = terms[ch][k];
            dc[ch] += (t - dc[ch]) * cDc;
            x[ch][k] = (t - dc[ch]) * warmth;
        }
    }
    state[0].dc = dc[0];
    state[1].dc = dc[1];
}

// The next group's band split side by side with this group's DC blocker (numNext <= numSamples).
KELU_WIDE_VECTOR_CLONES void HarmonicLayer::splitAndBlockDc (Split& out, float* const* next, int numNext, float* const* x, int numSamples,
                                     const Frame* frames) noexcept
{
    float low[2] = { state[0].low, state[1].low }, body[2] = { state[0].body, state[1].body };
    float air[2] = { state[0].air, state[1].air }, dc[2] = { state[0].dc, state[1].dc };
    for (int k = 0; k < numNext; ++k)
    {
        const float warmth = frames[k >> 3].warmthAmount;
        for (int ch = 0; ch < 2; ++ch)
        {
            const float in = next[ch][k];
            out.low[ch][k] = low[ch] += (in - low[ch]) * cLow;
            out.body[ch][k] = body[ch] += (in - body[ch]) * cBody;
            out.air[ch][k] = air[ch] += (in - air[ch]) * cAir;

            const float t = terms[ch][k];
            dc[ch] += (t - dc[ch]) * cDc;
            x[ch][k] = (t - dc[ch]) * warmth;
        }
    }
    for (int ch = 0; ch < 2; ++ch)
    {
        state[ch].low = low[ch];
        state[ch].body = body[ch];
        state[ch].air = air[ch];
        state[ch].dc = dc[ch];
    }

    blockDc (x, numNext, numSamples, frames);
}

} // namespace kelu
