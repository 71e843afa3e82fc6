// kelu::HalfBandStage: the filters come from the framework's own half-band design.
#include "HalfBandStage.h"

#include <algorithm>
#include <cstring>

#include <juce_dsp/juce_dsp.h>

namespace kelu
{

namespace
{
    // The non-zero taps of the framework's half-band FIR of order 4T - 2: every even tap from the
    // first up to the centre (the odd ones are zero), scaled, and the centre tap.
    float halfBand (float transition, float stopbandDb, float scale, std::vector<float>& taps)
    {
        const auto fir = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (transition, stopbandDb);
        const auto* c = fir->getRawCoefficients();
        const int half = (int) (fir->getFilterOrder() + 1) / 2; // the centre's index
        taps.clear();
        for (int k = 0; k < half; k += 2)
            taps.push_back (scale * c[k]);
        return scale * c[half];
    }

    constexpr int spare = 8;    // samples the kernels may read after the new ones
    constexpr int slack = 1024; // room for the start to move on: history moves once per 1024 samples

    int lineSize (int history, int maxCall) noexcept { return history + maxCall + spare + slack; }

    // After a call of n samples: the history starts n samples later, or back at the front when
    // the next call could run past the line's end.
    void moveOn (std::array<std::vector<float>, 2>& lines, int& start, int history, int n, int maxCall) noexcept
    {
        start += n;
        if (start + history + maxCall + spare > (int) lines[0].size())
        {
            for (auto& line : lines)
                std::memmove (line.data(), line.data() + start, (size_t) history * sizeof (float));
            start = 0;
        }
    }
} // namespace

void HalfBandStage::prepare (const HalfBandDesign& d, int maxInput)
{
    upCentre = halfBand (d.transitionUp, d.stopbandUpDb, 2.0f, upTaps);
    downCentre = halfBand (d.transitionDown, d.stopbandDownDb, 1.0f, downTaps);
    const int upOrder = 4 * numUpTaps() - 2, downOrder = 4 * numDownTaps() - 2;
    latencySamples = (float) (upOrder + downOrder) * 0.5f;

    maxCall = std::max (1, maxInput);
    for (int c = 0; c < 2; ++c)
    {
        upLine[(size_t) c].assign ((size_t) lineSize (upHistory(), maxCall), 0.0f);
        evenLine[(size_t) c].assign ((size_t) lineSize (evenHistory(), maxCall), 0.0f);
        oddLine[(size_t) c].assign ((size_t) lineSize (oddHistory(), maxCall), 0.0f);
    }
    upStart = evenStart = oddStart = 0;
}

void HalfBandStage::reset() noexcept
{
    for (auto* lines : { &upLine, &evenLine, &oddLine })
        for (auto& line : *lines)
            std::fill (line.begin(), line.end(), 0.0f);
    upStart = evenStart = oddStart = 0;
}

void HalfBandStage::up (int n, float* const* out, const halfband::Kernels& kernels) noexcept
{
    const halfband::UpArgs args {
        { upLine[0].data() + upStart, upLine[1].data() + upStart },
        { out[0], out[1] },
        upTaps.data(),
        numUpTaps(),
        upCentre,
        n
    };
    kernels.up (args);
    moveOn (upLine, upStart, upHistory(), n, maxCall);
}

void HalfBandStage::down (const float* const* in, int n, float* const* out, const halfband::Kernels& kernels) noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        float* __restrict even = evenLine[(size_t) c].data() + evenStart + evenHistory();
        float* __restrict odd = oddLine[(size_t) c].data() + oddStart + oddHistory();
        const float* __restrict x = in[c];
        for (int i = 0; i < n; ++i)
        {
            even[i] = x[2 * i];
            odd[i] = x[2 * i + 1];
        }
    }

    const halfband::DownArgs args { { evenLine[0].data() + evenStart, evenLine[1].data() + evenStart },
                                    { oddLine[0].data() + oddStart, oddLine[1].data() + oddStart },
                                    { out[0], out[1] },
                                    downTaps.data(),
                                    numDownTaps(),
                                    downCentre,
                                    n };
    kernels.down (args);
    moveOn (evenLine, evenStart, evenHistory(), n, maxCall);
    moveOn (oddLine, oddStart, oddHistory(), n, maxCall);
}

} // namespace kelu
