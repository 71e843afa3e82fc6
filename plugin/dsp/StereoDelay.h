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

    // The oldest sample: delayed by length - 1.
    float readOldest (int channel) const noexcept
    {
        const int n = length();
        return lines[channel][(size_t) (writeIndex + 1 < n ? writeIndex + 1 : 0)];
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
