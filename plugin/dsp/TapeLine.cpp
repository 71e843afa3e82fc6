// The tape line and its interpolated read.
#include "TapeLine.h"

#include <algorithm>
#include <cmath>

#include "FastMath.h"

namespace kelu
{

void TapeLine::prepare (double sampleRate)
{
    baseDelaySamples = std::max (4, (int) std::lround (0.0015 * sampleRate));
    // Room for the base delay, 1 ms of modulation and the interpolator's reach.
    line.setLength ((int) std::floor (0.001 * sampleRate) + baseDelaySamples + 16);
    motion.prepare (sampleRate);
}

void TapeLine::reset()
{
    line.clear();
    motion.reset();
}

// In pieces of the motion's span: the read delays of the piece (the base delay plus wow and
// flutter, which depend on the controls only), then the mix, the write and the read, sample
// by sample.
KELU_WIDE_VECTOR_CLONES void TapeLine::processBlock (const ChainBlock& block, int n) noexcept
{
    float delays[TapeMotion::span];
    for (int start = 0; start < n; start += TapeMotion::span)
    {
        const int count = std::min (TapeMotion::span, n - start);
        motion.modulation (block.frames + start, block.wets + start, delays, count);
        for (int i = 0; i < count; ++i)
            delays[i] += (float) baseDelaySamples;

        for (int i = 0; i < count; ++i)
        {
            const Stereo dry = block.dry[start + i];
            Stereo& io = block.signal[start + i];
            const float wet = block.wets[start + i];
            line.write (dry.left + (io.left - dry.left) * wet, dry.right + (io.right - dry.right) * wet);
            const ReadPoint point = pointAt (delays[i]);
            io = { readAt (point, 0), readAt (point, 1) };
            line.advance();
        }
    }
}

TapeLine::ReadPoint TapeLine::pointAt (float delaySamples) const noexcept
{
    const int n = line.length();

    float pos = (float) line.position() - (std::isfinite (delaySamples) ? delaySamples : 0.0f);
    while (pos < 0.0f)
        pos += (float) n;

    const int i = (int) pos;
    const int at = i < n ? i : i % n; // i is rarely n or more
    const int after = at + 1 < n ? at + 1 : 0;
    return { at > 0 ? at - 1 : n - 1, at, after, after + 1 < n ? after + 1 : 0, pos - (float) i };
}

// A Catmull-Rom cubic through the four line samples around the point.
float TapeLine::readAt (const ReadPoint& p, int channel) const noexcept
{
    const auto& samples = line.line (channel == 0 ? 0 : 1);
    const float ym1 = samples[(size_t) p.before];
    const float y0 = samples[(size_t) p.at];
    const float y1 = samples[(size_t) p.after];
    const float y2 = samples[(size_t) p.afterNext];
    const float t = p.fraction;

    return y0 + 0.5f * t * ((y1 - ym1) + t * ((2.0f * ym1 - 5.0f * y0 + 4.0f * y1 - y2) + t * (3.0f * (y0 - y1) + y2 - ym1)));
}

} // namespace kelu
