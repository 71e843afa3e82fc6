// The progress line of a long render: percentage, elapsed and remaining time, and the speed
// in the summary's terms (seconds of work per second of audio), redrawn in place on stderr.
#pragma once

#include <juce_core/juce_core.h>

namespace kelu::render
{

class ProgressLine
{
public:
    // Shows nothing unless `enabled`; then only for work that takes more than `delaySeconds`:
    // from half a second in, when the pace so far says so, or once it has taken that long.
    explicit ProgressLine (bool enabled, double delaySeconds = 2.0);
    ~ProgressLine(); // clears the line

    // `done` from 0 to 1, the seconds of audio rendered so far (0: no speed shown), and a note.
    void update (double done, double audioSeconds, const juce::String& note = {});
    void clear();

    // Whether a progress line belongs on stderr: a terminal, and not asked to be quiet.
    static bool wanted (bool quiet);

private:
    bool enabled;
    double delay, start, lastDrawn = -1.0;
    bool shown = false;
};

// Minutes and seconds, or hours, minutes and seconds: "0:07", "12:30", "1:02:03".
juce::String clockTime (double seconds);

} // namespace kelu::render
