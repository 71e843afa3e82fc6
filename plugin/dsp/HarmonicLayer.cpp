// The harmonic layer: a band-weighted biased tanh saturator and odd air harmonics, leaving
// only the distortion products, scaled by the warmth.
//
// A frame's eight oversampled samples of a channel sit in one vector, and each one-pole filter
// takes its eight steps at once (OnePoleRun). The work goes in groups of eight frames: the
// band split frame by frame, the tanh of the whole group, then the terms and the DC blocker
// frame by frame. A term whose factor is zero is not computed.
#include "HarmonicLayer.h"

#include <algorithm>
#include <cmath>

#include "ControlLaws.h"
#include "FastMath.h"

namespace kelu
{

namespace
{
    inline void tanhInPlace (float* values, int count) noexcept
    {
        for (int k = 0; k < count; ++k)
            values[k] = fastmath::tanh (values[k]);
    }
} // namespace

void HarmonicLayer::prepare (double baseRate)
{
    oversampledRate = 8.0 * baseRate;
    lowPass.setCoefficient (cornerCoefficient (210.0, oversampledRate));
    bodyPass.setCoefficient (cornerCoefficient (4200.0, oversampledRate));
    dcBlocker.setCoefficient (cornerCoefficient (5.0, oversampledRate));
    airFreq = -1.0f;
}

void HarmonicLayer::reset()
{
    state[0] = state[1] = {};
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
        drive.gain = law::driveGain (f.driveGain, f.drive);
        drive.tanhBias = fastmath::tanh (f.driveBias);
        drive.scale = (0.25f * drive.gain / fastmath::tanh (0.25f * drive.gain))
                      / (drive.gain * (1.0f - drive.tanhBias * drive.tanhBias));
    }
    return drive;
}

KELU_WIDE_VECTOR_CLONES void HarmonicLayer::process (float* const* channels, int numSamples, const Frame* frames,
                                                     const float* weights) noexcept
{
    // The states stay in local variables, which the stores to the channels cannot alias.
    ChannelState states[2] = { state[0], state[1] };
    const int numFrames = numSamples / 8;
    for (int first = 0; first < numFrames; first += framesPerGroup)
    {
        const int count = std::min (framesPerGroup, numFrames - first);

        // The air corner follows its control every 64 oversampled samples, from the first frame of each.
        if (frames[first].airFreq != airFreq)
        {
            airFreq = frames[first].airFreq;
            airPass.setCoefficient (cornerCoefficient (airFreq, oversampledRate));
        }

        // Per frame: the band split, the saturator input (the bands weighted) and its argument,
        // and the scaled air band, which is also the air tanh's argument. A frame without drive
        // gets argument 0.
        Group group;
        bool anyDrive = false, anyAir = false;
        for (int i = 0; i < count; ++i)
        {
            const Frame& f = frames[first + i];
            group.blend[i] = law::driveBlend (f.drive) * weights[first + i];
            group.air[i] = 0.25f * f.air / 100.0f; // the air products at a quarter of their level at air 100 %
            anyDrive = anyDrive || group.blend[i] != 0.0f;
            anyAir = anyAir || group.air[i] != 0.0f;
        }

        for (int i = 0; i < count; ++i)
        {
            const Frame& f = frames[first + i];
            float gain = 0.0f, bias = 0.0f;
            if (group.blend[i] != 0.0f)
            {
                const Drive& settings = driveFor (f);
                gain = settings.gain;
                bias = f.driveBias;
                group.tanhBias[i] = settings.tanhBias;
                group.scale[i] = settings.scale;
            }

            for (int ch = 0; ch < 2; ++ch)
            {
                const Float8 input = load8 (channels[ch] + 8 * (first + i));
                const Float8 low = lowPass.run (input, states[ch].low);
                const Float8 body = bodyPass.run (input, states[ch].body);
                const Float8 airLow = airPass.run (input, states[ch].air);
                const Float8 weighted = f.lowWeight * low + (body - low) + f.highWeight * (input - body);
                store8 (group.weighted[ch] + 8 * i, weighted);
                store8 (group.driveTanh[ch] + 8 * i, gain * weighted + bias);
                if (anyAir)
                {
                    const Float8 airBand = 2.6f * (input - airLow); // the band above the air corner, driven into the tanh
                    store8 (group.airBand[ch] + 8 * i, airBand);
                    store8 (group.airTanh[ch] + 8 * i, airBand);
                }
            }
        }

        // The tanh of the whole group at once: in a loop of independent samples it vectorises
        // and its latency is hidden. In a whole group the two channels lie end to end.
        const auto tanhOfGroup = [count] (float (&values)[2][groupSamples]) {
            if (count == framesPerGroup)
            {
                tanhInPlace (values[0], 2 * groupSamples);
            }
            else
            {
                tanhInPlace (values[0], 8 * count);
                tanhInPlace (values[1], 8 * count);
            }
        };
        if (anyDrive)
            tanhOfGroup (group.driveTanh);
        if (anyAir)
            tanhOfGroup (group.airTanh);

        // Per frame: the drive term and the air term, only where their factor is not zero, then
        // the DC blocker and the warmth.
        for (int i = 0; i < count; ++i)
        {
            const Frame& f = frames[first + i];
            for (int ch = 0; ch < 2; ++ch)
            {
                Float8 products {};
                if (group.blend[i] != 0.0f)
                    products = group.blend[i] * ((load8 (group.driveTanh[ch] + 8 * i) - group.tanhBias[i]) * group.scale[i] - load8 (group.weighted[ch] + 8 * i));
                if (group.air[i] != 0.0f)
                    products = products + group.air[i] * (load8 (group.airTanh[ch] + 8 * i) - load8 (group.airBand[ch] + 8 * i));
                const Float8 dc = dcBlocker.run (products, states[ch].dc);
                store8 (channels[ch] + 8 * (first + i), (products - dc) * f.warmthAmount);
            }
        }
    }
    state[0] = states[0];
    state[1] = states[1];
}

} // namespace kelu
