// The bottom row: its controls, the loudness bar's layout, the smoothed readouts and held meters.
#include "BottomBar.h"

#include "Look.h"
#include "PanelScene.h"
#include "PluginProcessor.h"

namespace kelu
{

namespace
{
    using colours::muted;
    using colours::paper;
    using J = juce::Justification;
} // namespace

BottomBar::BottomBar (KeluAudioProcessor& p) : processor (p), controls (p)
{
    // The bar covers the whole content, so it lets clicks on its empty area through to what lies
    // beneath while its sliders and pills still take theirs.
    setInterceptsMouseClicks (false, true);
    controls.addSlider (*this, mixSlider, panel::mix);
    controls.addSlider (*this, outputSlider, panel::output);
    controls.addButton (*this, gainMatchButton, panel::gainMatch);
    controls.addButton (*this, deltaButton, panel::delta);
}

// Lays out again by calling resized() directly, because a new scale changes the measured text
// widths but not the bar's own bounds.
void BottomBar::setTextScale (float scale)
{
    textScale = scale;
    resized();
}

void BottomBar::resized()
{
    mixSlider.setBounds (panel::mix.bounds.rect());
    outputSlider.setBounds (panel::output.bounds.rect());

    // The pills grow with their text; the IMPACT readout takes the room left before the bar's
    // end and shrinks its text, down to half size, when a large text scale leaves too little.
    const auto pillFont = font (textScale * 10.5f, false, 0.06f);
    const auto g = panel::gainMatch.bounds, d = panel::delta.bounds;
    // The layout's width is the minimum; a pill widens only once its text plus 18 pixels of
    // padding exceeds it.
    const float gw = juce::jmax (pillFont.getStringWidthFloat ("GAIN MATCH") + 18.0f, (float) g.w);
    const float dw = juce::jmax (pillFont.getStringWidthFloat ("DELTA") + 18.0f, (float) d.w);
    gainMatchButton.setBounds (g.x, g.y, (int) gw, g.h);
    const float dx = (float) g.x + gw + (float) panel::pillGap;
    deltaButton.setBounds (juce::roundToInt (dx), d.y, (int) dw, d.h);

    const auto impactFont = font (8.0f * textScale, false, 0.08f);
    // Measured from a fixed sample rather than the current reading, so the box keeps its width
    // while the number changes.
    const float pw = impactFont.getStringWidthFloat ("IMPACT +18.0 LU") + 4.0f;
    const float left = juce::jmax (dx + dw + (float) panel::impactAfterDelta, (float) g.x + gw + (float) panel::impactAfterGainMatch);
    const auto end = (float) panel::loudnessBarEnd;
    // With left at 500, end at 560 and pw at 90, the width is cut to 60 and the size becomes 8 *
    // 56 / 90, about 5. That size is kept without textScale, which pw already includes.
    const float width = left + pw > end ? end - left : pw;
    impactBox = { left, (float) panel::impact.y, width, (float) panel::impact.h };
    impactSize = pw <= width ? 8.0f : 8.0f * juce::jmax ((width - 4.0f) / pw, 0.5f);
}

// Both the smoothing and the decay are fixed steps per call, so calling this at another rate
// changes how fast the readouts move.
void BottomBar::refresh()
{
    const auto& meters = processor.meterValues;
    // A quarter of the way per tick: at 24 Hz the readouts settle in about a third of a second.
    // A value that is not a number never enters the smoothing, where it would stay.
    const auto smooth = [] (float& smoothed, float value) {
        if (std::isfinite (value))
            smoothed += (value - smoothed) * 0.25f;
    };
    // From 0 towards a steady 4 the value goes 1, 1.75, 2.31, closing a quarter of the remaining
    // gap each time.
    smooth (smoothedLoudnessDiff, meters.loudnessDeltaDb.load());

    // A rising level shows at once; a falling one decays by 0.94 a tick (about -0.54 dB).
    for (const auto& [held, published] : { std::pair { &meterHold[0], &meters.inputPeak }, { &meterHold[1], &meters.outputPeak } })
    {
        // Loaded once, so the comparison and the stored value agree even if the level is published
        // anew in between. A level that is not finite takes the decay branch and never reaches the
        // hold.
        const float level = published->load();
        *held = *held > level || ! std::isfinite (level) ? *held * 0.94f : level;
    }
}

juce::String BottomBar::mixText() const { return juce::String ((int) mixSlider.getValue()) + "%"; }

juce::String BottomBar::outputText() const
{
    double out = outputSlider.getValue();
    // Values that would round to zero become exactly zero, so -0.04 reads "0.0 dB" without a minus
    // sign.
    if (std::abs (out) < 0.05)
        out = 0.0;
    return (out > 0.01 ? "+" : "") + juce::String (out, 1) + " dB";
}

juce::String BottomBar::impactText() const { return "IMPACT " + scene::loudnessText (smoothedLoudnessDiff, "LU"); }

void BottomBar::paint (juce::Graphics& g)
{
    // The cast is to a reference and throws if the look is not a KeluLook, so the bar must have
    // that look before it paints.
    const ScopedPaintTextScale scope (dynamic_cast<const KeluLook&> (getLookAndFeel()).textScale());
    text (g, mixText(), panel::mixValue.area(), 10.0f, paper.withAlpha (0.8f), J::centredLeft);
    text (g, outputText(), panel::outputValue.area(), 10.0f, paper.withAlpha (0.8f), J::centredLeft);

    text (g, impactText(), impactBox, impactSize, muted.withAlpha (0.75f), J::centredLeft, 0.08f);

    drawMeter (g, panel::inputMeter, processor.meterValues.inputPeak.load(), meterHold[0], "IN");
    drawMeter (g, panel::outputMeter, processor.meterValues.outputPeak.load(), meterHold[1], "OUT");
}

void BottomBar::drawMeter (juce::Graphics& g, panel::MeterPlace place, float level, float peak, const juce::String& label) const
{
    using M = panel::MeterPlace;
    constexpr float length = (float) M::barLength;
    const float x = (float) place.x, y = (float) place.y;
    const float bx = x + (float) M::barOffset;
    text (g, label, { x, y - 5.0f, (float) M::labelWidth, 12.0f }, 7.5f, muted.withAlpha (0.6f), J::centredLeft);
    g.setColour (paper.withAlpha (0.06f));
    g.fillRoundedRectangle ({ bx, y - 1.5f, length, 4.0f }, 2.0f);

    if (const float n = scene::meterPosition (level); n > 0.0f)
    {
        // The gradient spans the full track, not the filled part, so a given place keeps its
        // colour at every level; a half-full bar ends before the 0.75 stop and stays sage.
        juce::ColourGradient fill (colours::sage.withAlpha (0.55f), bx, y, colours::amber.withAlpha (0.85f), bx + length, y, false);
        fill.addColour (0.75, colours::sage.withAlpha (0.75f));
        g.setGradientFill (fill);
        g.fillRoundedRectangle ({ bx, y - 1.5f, length * n, 4.0f }, 2.0f);
    }
    if (const float n = scene::meterPosition (peak); n > 0.0f)
    {
        // Amber from about -1 dBFS up.
        g.setColour (peak >= 0.89f ? colours::amber.withAlpha (0.8f) : paper.withAlpha (0.8f));
        g.fillRect (juce::Rectangle<float> (bx + length * n - 1.0f, y - 2.5f, 1.5f, 6.0f));
    }
    // The number follows the held peak, not the live level that the bar's length shows.
    text (g, scene::peakText (peak), { bx + (float) M::peakOffset, y - 5.0f, (float) M::peakWidth, 12.0f }, 7.0f, muted.withAlpha (0.7f),
          J::centredRight);
}

// Reports what paint() draws as comparable values, so a readout added there needs an entry here
// for its changes to be noticed.
void BottomBar::addShownParts (std::vector<ShownPart>& parts) const
{
    parts.push_back ({ panel::mixValue.area(), mixText() });
    parts.push_back ({ panel::outputValue.area(), outputText() });
    // The text size is included because a new scale can alter it while the words stay the same.
    parts.push_back ({ impactBox, impactText(), { impactSize } });
    const auto& meters = processor.meterValues;
    // The last number stands for the peak mark's amber state, so its 0.89 threshold must match the
    // one in drawMeter().
    for (const auto& [place, level, held] : { std::tuple { panel::inputMeter, meters.inputPeak.load(), meterHold[0] },
                                              { panel::outputMeter, meters.outputPeak.load(), meterHold[1] } })
        parts.push_back ({ place.box().area(), scene::peakText (held), { scene::meterPosition (level), scene::meterPosition (held), held >= 0.89f ? 1.0f : 0.0f } });
}

} // namespace kelu
