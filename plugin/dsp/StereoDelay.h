// A pair of circular delay lines (left, right) sharing one write index.
#pragma once

#include <algorithm>
#include <vector>

namespace kelu
{

class StereoDelay
{
public:
    // A line of length N written at w and read at (w + 1) mod N delays by N - 1 samples.
    void setLength (int length)
    {
        for (auto& line : lines)
            line.assign ((size_t) (length < 1 ? 1 : length), 0.0f);
        writeIndex = 0;
    }

    void clear() noexcept
    {
        for (auto& line : lines)
            std::fill (line.begin(), line.end(), 0.0f);
        writeIndex = 0;
    }

    int length() const noexcept { return (int) lines[0].size(); }
    int position() const noexcept { return writeIndex; }
    const std::vector<float>& line (int channel) const noexcept { return lines[channel]; }

    void write (float left, float right) noexcept
    {
        lines[0][(size_t) writeIndex] = left;
        lines[1][(size_t) writeIndex] = right;
    }

    // A run of pairs (anything with .left and .right) through the lines: out is in delayed by
    // length - 1 samples. Each pair is read before its output is stored, so out may be in.
    template <typename Pair>
    void process (const Pair* in, Pair* out, int n) noexcept
    {
        float* const left = lines[0].data();
        float* const right = lines[1].data();
        const int size = length();
        int w = writeIndex;
        for (int i = 0; i < n; ++i)
        {
            left[w] = in[i].left;
            right[w] = in[i].right;
            w = w + 1 < size ? w + 1 : 0;
            out[i].left = left[w];
            out[i].right = right[w];
        }
        writeIndex = w;
    }

    void advance() noexcept
    {
        if (++writeIndex >= length())
            writeIndex = 0;
    }

private:
    std::vector<float> lines[2] { std::vector<float> (1, 0.0f), std::vector<float> (1, 0.0f) };
    int writeIndex = 0;
};

} // namespace kelu
