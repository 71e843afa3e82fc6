// The module scope's Drive, Comp and Multiband pictures.
#include "ModuleScope.h"

#include "KeluDSP.h"
#include "PluginProcessor.h"
#include "ScopeDrawing.h"
#include "ScopeLayout.h"

namespace kelu
{

using namespace scopedraw;
namespace at = panel::scopeplot;
using colours::amber;
using colours::muted;
using colours::paper;
using colours::sage;

namespace
{
    // The 20 Hz to 20 kHz axis and the +-12 dB axis of the Drive picture's tone panel.
    struct ToneAxes
    {
        float x, w, y, h;
        // Equal ratios of frequency take equal widths: 20 Hz lands on x, 20 kHz on x + w, and 1
        // kHz at log(50) / log(1000), about 0.57 of the way. The floor keeps the logarithm finite
        // for zero or negative input. Nothing is clamped to the panel here, so a caller with a
        // free frequency limits it first.
        float fx (float f) const { return x + std::log (juce::jmax (f / 20.0f, 1.0e-6f)) / std::log (1000.0f) * w; }
        // 0 dB is the middle of the panel and a boost goes up: +6 dB sits a quarter of the height
        // above the middle, and anything beyond +-12 dB stays on the edge.
        float gy (float db) const { return y + h / 2.0f - juce::jlimit (-12.0f, 12.0f, db) / 24.0f * h; }
    };

    // The focus disc's radius for the transient push and focus weight, each up to 10.
    constexpr float maxFocusValue = 10.0f;
    // At rest the radius is 1.4; with both values at maxFocusValue it is 9 + 22 + 1.4 = 32.4.
    // drawDrive and driveLiveArea both use this formula, so the area reserved for the disc follows
    // any change made here.
    constexpr float focusRadius (float transient, float weight) { return 0.9f * transient + 2.2f * weight + 1.4f; }

    // The newest input samples ride the transfer curve as discs up to this wide.
    constexpr float maxRiderDiameter = 2.0f * (1.1f + 0.7f);
} // namespace

float ModuleScope::transferRange (const Parameters& p)
{
    // The input range that shows the curve's bend: 1.7 times the first input, on a log scale
    // from 0.01 to 1, whose output reaches 92 % of the output at 1.
    const auto transfer = [&p] (float v) { return Engine::saturationTransfer (p, v); };
    // If the transfer gives 0 at full input, r is 0 and the very first step matches; the lower
    // limit at the end then sets the range to 0.06.
    const float r = 0.92f * std::abs (transfer (1.0f));
    float m = 1.0f;
    for (int i = 0; i <= 60; ++i)
    {
        // 61 inputs, each about 8 % above the last; step 30 is 0.01 * 10 = 0.1. The search goes
        // upward and stops at the first match, so a curve that flattens early gives a small range.
        const float step = 0.01f * std::pow (100.0f, (float) i / 60.0f);
        if (std::abs (transfer (step)) >= r)
        {
            m = step;
            break;
        }
    }
    // A match at 0.1 gives a range of 0.17, and one at 0.8 is held to 1. When no step matches, as
    // when the transfer yields something that is not a number, m is still 1 and the whole range is
    // shown.
    return std::isfinite (m) ? juce::jlimit (0.06f, 1.0f, 1.7f * m) : 1.0f;
}

// Draws the transfer curve with its riding samples on the left, the tone curve on the right and
// the focus bar over the tone panel. Whatever moves with the audio here, the riders and the focus
// disc, must stay inside the two rectangles driveLiveArea returns.
void ModuleScope::drawDrive (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour c)
{
    // The curves come from these parameters alone, while the discs read the processor's
    // visualData.
    const auto& p = shown;
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float wl = at::transferShare * w, xr = x + wl + at::panelGap, wr = at::otherShare * w - at::panelGap;
    const auto t = (float) time;

    const auto grid = paper.withAlpha (0.04f);
    for (const float f : { 0.25f, 0.5f, 0.75f })
        hLine (g, y + f * h, x, xr + wr, grid);
    for (const float vx : { x + wl / 3.0f, x + 2.0f * wl / 3.0f, xr + wr / 4.0f, xr + wr / 2.0f, xr + 3.0f * wr / 4.0f })
        vLine (g, vx, y, y + h, grid);
    // The reference for a transfer that only scales: after the normalising below, such a curve
    // would lie exactly on this diagonal, so the distance from it shows the bend.
    line (g, { x, y + h }, { x + wl, y }, paper.withAlpha (0.08f));

    const auto transfer = [&p] (float v) { return Engine::saturationTransfer (p, v); };
    const float xmax = transferRange (p);
    // Scales the larger of the two ends to full height and keeps any asymmetry: ends of -0.5 and
    // 0.4 give k = 2 and are drawn at -1 and 0.8. The 0.001 prevents a division by zero when the
    // transfer is silent.
    const float k = 1.0f / juce::jmax (std::abs (transfer (-xmax)), std::abs (transfer (xmax)), 0.001f);
    // s runs from -1 to 1 across the panel and stands for an input of s * xmax. The riding samples
    // go through this same function, which is what keeps them on the curve.
    const auto curvePoint = [&] (float s) {
        return juce::Point<float> { x + (s + 1.0f) / 2.0f * wl, y + h - h * (finite (k * transfer (xmax * s), -1.0f, 1.0f) + 1.0f) / 2.0f };
    };
    juce::Path curve;
    for (int j = 0; j <= 80; ++j)
    {
        const auto pt = curvePoint (-1.0f + 2.0f * (float) j / 80.0f);
        j == 0 ? curve.startNewSubPath (pt) : curve.lineTo (pt);
    }
    keluStroke (g, curve, c);

    // The newest input samples, riding the curve.
    const auto& v = processor.visualData;
    // The acquire load comes before the sample reads, so that it can pair with a release store of
    // the position.
    const auto newest = v.scopeWritePos.load (std::memory_order_acquire);
    // Oldest first, so that the newer, larger and brighter discs are painted over the older ones.
    for (int j = 63; j >= 0; --j)
    {
        // The write position is taken as one past the newest sample. Adding ringSize before
        // subtracting keeps the unsigned sum from going below zero: at position 0 the newest
        // sample is in slot ringSize - 1. This needs a ring of at least 64 slots.
        const auto index = (newest + (uint32_t) VisualData::ringSize - 1u - (uint32_t) j) % (uint32_t) VisualData::ringSize;
        // A sample beyond the shown range waits at the end of the curve, which keeps sample / xmax
        // within -1..1.
        const float sample = finite (v.scopeLeft[index].load(), -xmax, xmax);
        const float age = (float) j / 64.0f;
        // The newest disc is 3.6 wide at opacity 0.8, the oldest about 1.4 wide at 0.09.
        // maxRiderDiameter repeats the 1.1 and 0.7 used here, so they change together.
        disc (g, curvePoint (sample / xmax), 2.0f * ((1.0f - age) * 1.1f + 0.7f), c.withAlpha ((1.0f - age) * 0.72f + 0.08f));
    }
    // A range of 0.17 reads "IN -15 dB". Since transferRange returns 0.06 to 1, the text lies
    // between -24 and 0 dB.
    text (g, "IN " + juce::String (juce::roundToInt (juce::jmax (20.0f * std::log10 (xmax), -100.0f))) + " dB",
          { x + wl - at::drive::inFromEnd, y + h - at::axisRow, at::drive::inWidth, at::labelHeight }, 7.0f, muted.withAlpha (0.7f), J::centredRight);
    text (g, "TRANSFER", { x + at::drive::captionSide, y + at::captionTop, at::transferCaptionWidth, at::labelHeight }, 7.0f, muted.withAlpha (0.75f), J::centredLeft, 0.1f);

    // The tone curve: equaliser, tilt and air together.
    const ToneAxes axes { xr, wr, y, h };
    hLine (g, y + h / 2.0f, xr, xr + wr, paper.withAlpha (0.1f));
    juce::Path tone;
    for (int j = 0; j <= 95; ++j)
    {
        // The 96 frequencies are evenly spaced in logarithm, so on this axis the points are evenly
        // spaced across the panel.
        const float f = 20.0f * std::pow (1000.0f, (float) j / 95.0f);
        const juce::Point<float> pt { axes.fx (f), axes.gy (finite (Engine::colourResponseDb (p, f), -1.0e3f, 1.0e3f)) };
        j == 0 ? tone.startNewSubPath (pt) : tone.lineTo (pt);
    }
    g.setColour (c.withAlpha (0.08f));
    // Closing to the 0 dB line fills boosts downward to it and cuts upward to it. closedTo works
    // on its own copy, so the open path is still there for the stroke that follows.
    g.fillPath (closedTo (tone, y + h / 2.0f, xr, xr + wr));
    keluStroke (g, tone, c);

    const std::pair<float, const char*> marks[] = { { 50.0f, "50" }, { 100.0f, "100" }, { 500.0f, "500" }, { 1000.0f, "1k" }, { 5000.0f, "5k" }, { 10000.0f, "10k" } };
    for (const auto& [f, label] : marks)
    {
        const float lx = std::round (axes.fx (f));
        vLine (g, lx, y + at::drive::markTop, y + h - at::axisRow, paper.withAlpha (0.035f));
        text (g, label, { lx - at::drive::markHalfWidth, y + h - at::footRow, at::drive::markWidth, at::labelHeight }, 7.0f, muted.withAlpha (0.7f), J::centred, 0.04f);
    }
    // The dot's frequency is limited before both uses, so it stays on the panel and on the tone
    // curve even when midFreq lies outside the axis.
    const float f0 = juce::jlimit (20.0f, 20000.0f, p.midFreq);
    disc (g, { axes.fx (f0), axes.gy (finite (Engine::colourResponseDb (p, f0), -1.0e3f, 1.0e3f)) }, 5.0f, amber.withAlpha (0.55f));
    text (g, "TONE CURVE", { xr + at::drive::captionSide, y + at::captionTop, at::drive::toneCaptionWidth, at::labelHeight }, 7.0f, muted.withAlpha (0.75f), J::centredLeft, 0.1f);

    // Drive Focus: which end the harmonics lean to, and how hard the transients push now.
    const float barX = xr + wr - at::focusBarFromEnd, barY = y + at::focusBarMiddle;
    g.setColour (paper.withAlpha (0.14f));
    g.fillRoundedRectangle ({ barX, barY - at::drive::focusBarThickness / 2.0f, at::focusBarLength, at::drive::focusBarThickness }, at::drive::focusBarCorner);
    // Right-aligned to the bar; its box reaches further left than the word needs at the
    // largest text sizes.
    text (g, "PUNCH", { xr + wr - at::drive::punchFromEnd, y, at::drive::punchWidth, at::drive::focusWordHeight }, 7.0f, muted.withAlpha (0.8f), J::centredRight, 0.06f);
    text (g, "TAIL", { xr + wr - at::drive::tailFromEnd, y, at::drive::tailWidth, at::drive::focusWordHeight }, 7.0f, muted.withAlpha (0.8f), J::centredLeft, 0.06f);
    // -100 is the bar's left end, 0 its middle and 100 its right end; a focus of 50 stands at 150
    // / 200, three quarters along.
    const float pos = barX + at::focusBarLength * (juce::jlimit (-100.0f, 100.0f, p.driveFocus) + 100.0f) / 200.0f;
    g.setColour (paper.withAlpha (0.65f));
    g.fillRect (juce::Rectangle<float> (pos - at::drive::pointerWidth / 2.0f, y + at::drive::pointerTop, at::drive::pointerWidth, at::drive::pointerHeight));
    // Both limits are maxFocusValue because driveLiveArea works out the largest disc from it. A
    // higher limit here would let the disc grow out of that area.
    const float transient = finite (v.transient.load(), 0.0f, maxFocusValue), weight = finite (v.focusWeight.load(), 0.0f, maxFocusValue);
    // The glow pulses about once every two seconds, from 0.2 up to 0.75 at a weight of 1. Larger
    // weights push the sum past 1, hence the limit on the opacity.
    disc (g, { pos, barY }, 2.0f * focusRadius (transient, weight), c.withAlpha (juce::jlimit (0.0f, 1.0f, (0.5f + 0.5f * std::sin (3.1f * t)) * 0.55f * (0.65f * weight + 0.35f) + 0.2f)));
    disc (g, { pos, barY }, 2.2f, c);
}

std::pair<juce::Rectangle<float>, juce::Rectangle<float>> ModuleScope::driveLiveArea (juce::Rectangle<float> area)
{
    // The discs riding the transfer curve, and the focus disc at its largest anywhere on its
    // bar; a unit more for their antialiased edges.
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // The same split as in drawDrive; a change to the panel widths there has to be repeated here,
    // or the rectangles miss the discs.
    const float wl = at::transferShare * w, xr = x + wl + at::panelGap, wr = at::otherShare * w - at::panelGap;
    const auto riders = juce::Rectangle<float> (x, y, wl, h).expanded (maxRiderDiameter / 2.0f + 1.0f);
    // 32.4 + 1 = 33.4 on every side of the bar, enough because the disc's centre never leaves the
    // bar.
    const float r = focusRadius (maxFocusValue, maxFocusValue) + 1.0f;
    const juce::Rectangle<float> focus { xr + wr - at::focusBarFromEnd - r, y + at::focusBarMiddle - r, at::focusBarLength + 2.0f * r, 2.0f * r };
    return { riders, focus };
}

// The left panel plots the static curve and a live point on it; the right one lays two histories
// over each other on different scales, reduction over 18 dB and input over 60 dB. The printed
// scale belongs to the reduction.
void ModuleScope::drawComp (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour c)
{
    const auto& p = shown;
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float wl = at::transferShare * w, xr = x + wl + at::panelGap, wr = at::otherShare * w - at::panelGap;

    const auto grid = paper.withAlpha (0.04f);
    for (const float f : { 0.25f, 0.5f, 0.75f })
        hLine (g, y + f * h, x, xr + wr, grid);
    vLine (g, x + wl / 3.0f, y, y + h, grid);
    vLine (g, x + 2.0f * wl / 3.0f, y, y + h, grid);
    for (int k = 1; k <= 5; ++k)
        vLine (g, xr + (float) k * wr / 6.0f, y, y + h, grid);

    // The static curve of the compressor at its amount, with makeup, never above 0 dB.
    const float amount = juce::jlimit (0.0f, 1.0f, p.compression * 0.01f), ratio = juce::jmax (p.ratio, 1.0f);
    const float threshold = p.threshold, makeup = p.makeup;
    // With threshold -20, ratio 4, makeup 6 and amount 0.5, an input of -8 gives -20 + 12 / 4 =
    // -17, plus 3 of makeup, so -14 dB. The curve and the live point share this function.
    const auto out = [=] (float in) { return juce::jmin (amount * makeup + (in > threshold ? threshold + (in - threshold) / ratio : in), 0.0f); };
    // -60 dB is the left edge and 0 dB the right. The input is not limited here, so the threshold
    // and the live level are limited before they are passed in.
    const auto px = [=] (float in) { return x + (in + 60.0f) / 60.0f * wl; };
    // Only the bottom needs a limit, since out never exceeds 0 dB.
    const auto py = [=] (float o) { return y + h - juce::jmax (o + 60.0f, 0.0f) / 60.0f * h; };
    juce::Path curve;
    for (int j = 0; j <= 48; ++j)
    {
        // Points lie 1.25 dB apart, so a threshold between two of them has its corner cut by less
        // than one step.
        const float in = -60.0f + 60.0f * (float) j / 48.0f;
        j == 0 ? curve.startNewSubPath (px (in), py (out (in))) : curve.lineTo (px (in), py (out (in)));
    }
    keluStroke (g, curve, c);

    // The threshold line starts under its caption; the caption stands over the line, but keeps
    // clear of "TRANSFER" when the threshold is low.
    const float tx = px (juce::jmax (threshold, -60.0f));
    vLine (g, tx, y + at::comp::thresholdTop, y + h - at::lineRoom, amber.withAlpha (0.13f));
    vLine (g, tx, y + at::comp::thresholdTop, y + h - at::lineRoom, amber.withAlpha (0.42f));
    const Label transfer { "TRANSFER", { x + at::comp::transferSide, y + at::captionTop, at::transferCaptionWidth, at::labelHeight }, 7.0f, J::centredLeft, 0.1f };
    const Label thr { "THR", { tx - at::comp::thrFromLine, y + at::comp::thrTop, at::comp::thrWidth, at::labelHeight }, 7.0f, J::centred, 0.08f };
    // Compares the ink, not the boxes, so the gap holds at any text scale. If "TRANSFER" ends at
    // 60, "THR" starts at 50 and the clearance is 4, the caption moves right by 14; the threshold
    // line itself stays put.
    const float push = juce::jmax (0.0f, transfer.ink().getRight() + at::comp::thrClearance - thr.ink().getX());
    text (g, thr.string, thr.area.translated (push, 0.0f), thr.size, amber.withAlpha (0.85f), thr.justification, thr.kerning);

    const auto& v = processor.visualData;
    const float level = finite (v.compLevelDb.load(), -60.0f, 0.0f); // a hot input stays on the panel
    const juce::Point<float> live { px (level), py (out (level)) };
    disc (g, live, 11.0f, c.withAlpha ((0.5f + 0.5f * std::sin (2.7f * (float) time)) * 0.18f + 0.14f));
    disc (g, live, 4.2f, c);

    const auto label = muted.withAlpha (0.7f);
    text (g, "-60", { x + at::comp::lowSide, y + h - at::axisRow, at::comp::lowWidth, at::labelHeight }, 7.5f, label, J::centredLeft);
    text (g, "0", { x + wl - at::comp::zeroFromEnd, y + h - at::axisRow, at::comp::zeroWidth, at::labelHeight }, 7.5f, label, J::centredRight);
    text (g, "0", { x + at::captionSide, y + at::captionTop, at::comp::zeroWidth, at::labelHeight }, 7.5f, label, J::centredLeft);
    transfer.draw (g, muted.withAlpha (0.75f));

    // Gain reduction over the last five seconds, growing down from the top, over the input level.
    const auto reductionY = [=] (float db) { return y + juce::jlimit (0.0f, 18.0f, db) / 18.0f * h; };
    // The wobble multiplies the value, so a stretch without reduction stays flat on the top edge.
    const auto reduction = historyTrace (reductionHistoryDb, xr, wr, reductionY);
    g.setColour (amber.withAlpha (0.12f));
    // Closed to the top edge, because 0 dB of reduction is there and the filled area hangs from
    // it.
    g.fillPath (closedTo (reduction, y, xr, xr + wr));
    const juce::PathStrokeType soft (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (amber.withAlpha (0.16f));
    g.strokePath (reduction, soft);
    g.setColour (amber.withAlpha (0.75f));
    g.strokePath (reduction, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    const auto inputY = [=] (float db) { return y + juce::jlimit (0.0f, 1.0f, -db / 60.0f) * h; };
    g.setColour (paper.withAlpha (0.55f));
    g.strokePath (historyTrace (inputHistoryDb, xr, wr, inputY), juce::PathStrokeType (1.0f));

    // The unit rides on the last scale label: on a line of its own it would sit on "-18".
    for (int k = 0; k <= 3; ++k)
    {
        // The steps of a third of the height are 6 dB each, matching the 18 dB span of reductionY;
        // a change to one needs the other.
        const float ly = y + (float) k * h / 3.0f;
        hLine (g, ly, xr, xr + wr, paper.withAlpha (k == 0 ? 0.1f : 0.05f));
        text (g, juce::String (-6 * k) + (k == 3 ? " dB" : ""), { xr + at::comp::scaleSide, ly - at::comp::scaleRaise, k == 3 ? at::comp::scaleUnitWidth : at::comp::scaleWidth, at::labelHeight }, 7.0f,
              muted.withAlpha (0.6f), J::centredLeft);
    }

    // Painted after the traces, so its dark fill keeps the readout legible where they pass behind
    // it.
    const juce::Rectangle<float> box { xr + wr - at::comp::grFromEnd, y + h - at::comp::grFromBottom, at::comp::grWidth, at::comp::grHeight };
    g.setColour (juce::Colour (0xff0b130f).withAlpha (0.82f));
    g.fillRoundedRectangle (box, at::comp::grCorner);
    g.setColour (amber.withAlpha (0.25f));
    g.drawRoundedRectangle (box, at::comp::grCorner, 0.7f);
    // Reduction arrives as a positive number and the text adds the minus: 3.24 reads "GR -3.2 dB",
    // and 0.03 reads "GR 0.0 dB" without a sign.
    const float gr = finite (v.compReductionDb.load(), 0.0f, 1000.0f);
    text (g, juce::String ("GR ") + (gr > 0.05f ? "-" : "") + juce::String (gr < 0.05f ? 0.0f : gr, 1) + " dB", box, 11.0f,
          paper.withAlpha (0.92f), J::centred);
    text (g, "GAIN REDUCTION", { xr + at::comp::reductionCaptionSide, y + at::captionTop, at::comp::reductionCaptionWidth, at::labelHeight }, 7.0f, amber.withAlpha (0.7f), J::centredLeft, 0.1f);
}

// Three equal columns, each with a level meter that fills from the bottom and a gain bar that
// grows from the middle line. The colour passed in goes unused: sage and amber carry the direction
// of the gain.
void ModuleScope::drawMultiband (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float cw = w / 3.0f;
    namespace mb = at::multiband;
    const auto& v = processor.visualData;
    const char* const names[] = { "LOW", "MID", "HIGH" };

    for (int i = 0; i < 3; ++i)
    {
        const float x0 = x + (float) i * cw + at::bandInset, iw = cw - 2.0f * at::bandInset, ty = y + at::bandTop,
                    ih = h - (at::bandTop + at::bandBelow);
        const float yb = ty + ih, xc = x0 + iw / 2.0f, ym = ty + ih / 2.0f;
        g.setColour (paper.withAlpha (0.07f));
        g.drawRoundedRectangle ({ x0, ty, iw, ih }, mb::bandCorner, 0.7f);

        // The band's detector level on a -60..0 dB meter, with the three bands' thresholds.
        const float level = finite (v.bandLevelDb[i].load(), -1000.0f, 0.0f);
        // -24 dB fills 36 / 60 = 0.6 of the meter, level with the lowest threshold tick. Below -60
        // dB the meter is empty.
        const float n = level < -60.0f ? 0.0f : (level + 60.0f) / 60.0f;
        g.setColour (sage.withAlpha (0.1f));
        g.fillRoundedRectangle ({ xc - mb::meterFromCentre, ty, mb::meterWidth, ih }, mb::meterCorner);
        g.setColour (sage.withAlpha (0.42f));
        g.fillRoundedRectangle ({ xc - mb::meterFromCentre, yb - n * ih, mb::meterWidth, n * ih }, mb::meterCorner);
        // Over the meter: under it, the band's value grows into it at large text sizes.
        text (g, "LVL", { xc - mb::lvlFromCentre, ty - mb::lvlRaise, mb::lvlWidth, mb::lvlHeight }, 6.5f, muted.withAlpha (0.55f), J::centred);
        g.setColour (paper.withAlpha (0.28f));
        for (const float f : { 0.6f, 0.65f, 0.7f }) // -24, -21 and -18 dB
            g.fillRect (juce::Rectangle<float> (xc - mb::tickFromCentre, yb - f * ih, mb::tickWidth, mb::tickThickness));
        // Zero for the gain bar only; the level meter it crosses counts from the bottom.
        hLine (g, ym, x0, x0 + iw, paper.withAlpha (0.22f));

        // Lift up in sage, reduction down in amber.
        const float gain = finite (smoothedBandGainDb[(size_t) i], -18.0f, 18.0f);
        const auto colour = gain >= 0.0f ? sage : amber;
        // 9 dB gives half the bar's longest reach, 18 dB all of it, in either direction.
        const float bh = std::abs (gain) / 18.0f * ih * mb::barReach;
        g.setColour (colour.withAlpha (0.55f));
        g.fillRect (juce::Rectangle<float> (xc - mb::barHalfWidth, gain >= 0.0f ? ym - bh : ym, mb::barWidth, bh));
        // Below this the value would round to 0.0, so the arrow is left out and the text is given
        // a plain zero, which avoids a "-0.0".
        const bool moving = std::abs (gain) > 0.05f;
        if (moving)
        {
            juce::Path head;
            if (gain >= 0.0f)
            {
                // y grows downward, so the larger value is the lower one: a long bar's arrow stops
                // with its tip at the top of the frame instead of leaving it.
                const float apex = juce::jmax (ym - bh - mb::headGap, ty);
                head.addTriangle (xc, apex, xc - mb::headHalfWidth, apex + mb::headHeight, xc + mb::headHalfWidth, apex + mb::headHeight);
            }
            else
            {
                // The mirror case: the tip of a strong reduction stops at the bottom of the frame,
                // above the value text.
                const float apex = juce::jmin (ym + bh + mb::headGap, yb);
                head.addTriangle (xc, apex, xc - mb::headHalfWidth, apex - mb::headHeight, xc + mb::headHalfWidth, apex - mb::headHeight);
            }
            g.setColour (colour.withAlpha (0.9f));
            g.fillPath (head);
        }
        text (g, (gain > 0.05f ? "+" : "") + juce::String (moving ? gain : 0.0f, 1) + " dB", { x0, yb + mb::valueTop, iw, mb::valueHeight }, 8.5f,
              moving ? colour.withAlpha (0.85f) : paper.withAlpha (0.85f), J::centred);
        text (g, names[i], { x0, yb + mb::nameTop, iw, at::labelHeight }, 7.5f, muted.withAlpha (0.85f), J::centred, 0.1f);
    }

    // The crossovers stand on the column borders, not on a frequency scale, and their captions are
    // fixed text: changing a crossover elsewhere does not change them.
    for (const auto& [lx, label] : { std::pair { x + cw, "180 Hz" }, { x + 2.0f * cw, "2.5 kHz" } })
    {
        vLine (g, lx, y + mb::crossTop, y + h - mb::crossBottom, amber.withAlpha (0.13f)); // under its caption
        text (g, label, { lx - mb::crossHalfWidth, y + at::captionTop, mb::crossWidth, at::labelHeight }, 7.0f, amber.withAlpha (0.8f), J::centred, 0.07f);
    }
}

} // namespace kelu
