// The progress line: drawn at most ten times a second once a render is known to be a long one.
#include "Progress.h"

#include <cstdio>
#include <unistd.h>

namespace kelu::render
{

juce::String clockTime (double seconds)
{
    const auto total = (juce::int64) std::llround (std::max (0.0, seconds));
    const auto h = total / 3600, m = (total / 60) % 60, s = total % 60;
    return (h > 0 ? juce::String (h) + ":" + juce::String (m).paddedLeft ('0', 2) : juce::String (m)) + ":"
           + juce::String (s).paddedLeft ('0', 2);
}

ProgressLine::ProgressLine (bool on, double delaySeconds)
    : enabled (on), delay (delaySeconds), start (juce::Time::getMillisecondCounterHiRes() / 1000.0)
{
}

ProgressLine::~ProgressLine()
{
    clear();
}

bool ProgressLine::wanted (bool quiet)
{
    return ! quiet && ::isatty (STDERR_FILENO) == 1;
}

void ProgressLine::update (double done, double audioSeconds, const juce::String& note)
{
    if (! enabled)
        return;
    const double now = juce::Time::getMillisecondCounterHiRes() / 1000.0, elapsed = now - start;
    // Once the work so far says the whole will take longer than the delay (or it already has).
    const bool isLong = elapsed >= delay || (elapsed >= 0.5 && done > 0.0 && elapsed / done >= delay);
    if (! isLong || (lastDrawn >= 0.0 && now - lastDrawn < 0.1))
        return;
    lastDrawn = now;
    shown = true;
    const auto remaining = done > 0.0 ? clockTime (elapsed * (1.0 - done) / done) : juce::String ("-:--");
    const auto line = juce::String ((int) (done * 100.0)).paddedLeft (' ', 3) + "%  " + clockTime (elapsed)
                      + " elapsed  " + remaining + " remaining"
                      + (audioSeconds > 0.0 ? "  " + juce::String (elapsed / audioSeconds, 3) + " x real time" : juce::String())
                      + (note.isNotEmpty() ? "  " + note : juce::String());
    std::fprintf (stderr, "\r%s\033[K", line.toRawUTF8());
    std::fflush (stderr);
}

void ProgressLine::clear()
{
    if (! shown)
        return;
    shown = false;
    std::fprintf (stderr, "\r\033[K");
    std::fflush (stderr);
}

} // namespace kelu::render
