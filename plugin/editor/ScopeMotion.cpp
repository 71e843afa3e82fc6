// The module scope's Clarity, Stereo and Mod pictures.
#include "ModuleScope.h"

#include "KeluDSP.h"
#include "PluginProcessor.h"
#include "ScopeDrawing.h"
#include "ScopeLayout.h"

namespace kelu
{

using namespace scopedraw;
namespace at = panel::scopeplot;
namespace cl = at::clarity;
namespace st = at::stereo;
namespace md = at::mod;
using colours::amber;
using colours::muted;
using colours::paper;
using colours::sage;

namespace
{
    // The ring sample `age` steps back from the newest (age 1 is the newest).
    float ringSample (const Relaxed<float> (&ring)[VisualData::ringSize], uint32_t writePos, uint32_t age)
    {
        // Adding ringSize before the subtraction keeps the unsigned sum from wrapping when age is
        // larger than writePos: with writePos 3 and age 5 the index is ringSize - 2. Age must not
        // exceed writePos + ringSize.
        const auto index = (writePos + (uint32_t) VisualData::ringSize - age) % (uint32_t) VisualData::ringSize;
        return finite (ring[index].load(), -4.0f, 4.0f);
    }
} // namespace

// Builds one response curve, the air shelf less the suppressor's cuts, and places everything else
// with the same two mappings, fx for frequency and gy for decibels. The focus line, sensitivity
// line and band markers therefore stay in register with the curve; a change to either scale has to
// go through those lambdas.
void ModuleScope::drawClarity (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour c)
{
    const auto& p = shown;
    const auto& v = processor.visualData;
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // A logarithmic axis of five octaves, since 16000 / 500 is 32: 500 Hz falls at the left edge,
    // 2000 Hz at two fifths of the width, 16000 Hz at the right edge. The floor keeps the
    // logarithm finite at 0 Hz but still gives a point far left of the plot, so frequencies from
    // outside are clamped before they come here.
    const auto fx = [=] (float f) { return x + std::log (juce::jmax (f / 500.0f, 1.0e-6f)) / std::log (32.0f) * w; };
    // 0 dB is the middle line and 12 dB either way the plot's edges; +6 dB stands a quarter of the
    // height above the middle. Anything beyond is held at the edge.
    const auto gy = [=] (float db) { return y + h / 2.0f - juce::jlimit (-12.0f, 12.0f, db) / 24.0f * h; };

    const auto grid = paper.withAlpha (0.04f);
    hLine (g, y + h / 3.0f, x, x + w, grid);
    hLine (g, y + 2.0f * h / 3.0f, x, x + w, grid);
    // Seven equal columns, which do not fall on the octaves of the frequency axis.
    for (int k = 1; k <= 6; ++k)
        vLine (g, x + (float) k * w / 7.0f, y, y + h, grid);
    hLine (g, y + h / 2.0f, x, x + w, paper.withAlpha (0.1f));

    // The air shelf as Warmth scales it, rising over two octaves from its frequency.
    const float airGain = law::airGainDb (p.air, law::warmthAmount (p.warmth));
    // A smoothstep over the two octaves: one octave above airFreq gives s = 0.5 and exactly half
    // the gain, and from two octaves up s stays at 1. The early return is needed because a
    // negative s would give a positive result again below the shelf's frequency.
    const auto shelf = [&] (float f) {
        if (f < p.airFreq)
            return 0.0f;
        const float s = juce::jmin (std::log2 (f / p.airFreq) / 2.0f, 1.0f);
        return airGain * s * s * (3.0f - 2.0f * s);
    };
    // The suppressor's cuts now, each a bell around its band's frequency.
    std::array<float, 5> cutDb {}, freqHz {};
    // Read once into local arrays, so the curve and the markers further down work from the same
    // figures even if the processor updates them during the paint.
    for (size_t b = 0; b < 5; ++b)
    {
        cutDb[b] = finite (v.resCutDb[b].load(), 0.0f, 60.0f);
        freqHz[b] = finite (v.resFreqHz[b].load(), 0.0f, 100000.0f);
    }
    // Each bell is a Gaussian in octaves with a standard deviation of 0.4, as 2 * 0.4 * 0.4 is
    // 0.32: about 61 % of the cut remains 0.4 octaves away and about 4 % a full octave away.
    // Overlapping bells add in decibels. Bands under 100 Hz are left out, which also keeps a
    // frequency of zero out of the division.
    const auto cut = [&] (float f) {
        float sum = 0.0f;
        for (size_t b = 0; b < 5; ++b)
            if (freqHz[b] >= 100.0f)
            {
                const float octaves = std::log2 (f / freqHz[b]);
                sum += cutDb[b] * std::exp (-octaves * octaves / 0.32f);
            }
        return sum;
    };
    juce::Path curve;
    for (int j = 0; j <= 64; ++j)
    {
        // Equal steps in octaves rather than hertz, so the 65 points are evenly spaced across the
        // plot; j = 64 gives exactly 16000 Hz.
        const float f = 500.0f * std::pow (2.0f, 5.0f * (float) j / 64.0f);
        const juce::Point<float> pt { fx (f), gy (shelf (f) - cut (f)) };
        j == 0 ? curve.startNewSubPath (pt) : curve.lineTo (pt);
    }
    g.setColour (c.withAlpha (0.08f));
    // Closed to the 0 dB middle line, so boost fills upwards and cut fills downwards.
    g.fillPath (closedTo (curve, y + h / 2.0f, x, x + w));
    keluStroke (g, curve, c);

    // The focus line starts under its caption.
    const float focusX = fx (juce::jlimit (500.0f, 16000.0f, p.resFocus));
    vLine (g, focusX, y + cl::focusTop, y + h - at::lineRoom, amber.withAlpha (0.14f));
    vLine (g, focusX, y + cl::focusTop, y + h - at::lineRoom, amber.withAlpha (0.42f));
    text (g, "FOCUS", { focusX - cl::focusHalfWidth, y + at::captionTop, cl::focusWidth, at::labelHeight }, 7.0f, amber.withAlpha (0.85f), J::centred, 0.08f);

    // The share of the maximum cut that the sensitivity allows, as a negative level: 50 % of 12 dB
    // is -6 dB, three quarters of the way down. The clamp keeps the line in the lower half.
    const float sensY = gy (juce::jlimit (-12.0f, 0.0f, -p.resSensitivity * p.resMaxCut / 100.0f));
    dashedLine (g, sensY, x, x + w, at::sensDash, at::sensEvery, sage.withAlpha (0.38f));
    text (g, "SENS", { x + at::captionSide, sensY - at::labelHeight, cl::sensWidth, at::labelHeight }, 7.0f, sage.withAlpha (0.8f), J::centredLeft, 0.08f);

    for (size_t b = 0; b < 5; ++b)
    {
        if (! (cutDb[b] > 0.5f))
            continue;
        // Holds a band outside the axis at the nearest edge instead of letting its marker leave
        // the plot.
        const float f = juce::jlimit (500.0f, 16000.0f, freqHz[b]);
        // Swings between 0 and 1 at a slightly different speed for each band, 2.3 radians per
        // second for the first and 3.62 for the last, so the markers do not pulse in step.
        const float q = 0.5f + 0.5f * std::sin ((0.33f * (float) b + 2.3f) * (float) time);
        // Uses only this band's own cut, while the curve subtracts the sum of all bells, so where
        // bells overlap a marker can stand above the curve.
        const juce::Point<float> marker { fx (f), gy (shelf (f) - cutDb[b]) };
        disc (g, marker, 2.0f * (1.7f * q + 2.1f), c.withAlpha (0.3f * q + 0.12f));
        disc (g, marker, 2.0f, c.withAlpha (0.9f));
    }
    // The axis ends under the plot, where neither the sensitivity line nor its caption reaches.
    text (g, "500", { x + at::captionSide, y + h + cl::endTop, cl::lowWidth, at::labelHeight }, 7.5f, muted.withAlpha (0.7f), J::centredLeft);
    text (g, "16k", { x + w - cl::highFromEnd, y + h + cl::endTop, cl::highWidth, at::labelHeight }, 7.5f, muted.withAlpha (0.7f), J::centredRight);
}

void ModuleScope::drawStereo (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour c)
{
    const auto& p = shown;
    const auto& v = processor.visualData;
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // At a width of 500 the goniometer takes 0 to 150, the tape panel 162 to 345 and the output
    // panel 368 to 500. The trims come off the widths, so the last panel ends exactly at the
    // plot's edge.
    const float gw = at::gonioShare * w, xm = x + gw + at::gonioGap, wm = at::tapeShare * w - at::tapeTrim;
    const float x3 = x + at::outputStart * w + at::outputGap, w3 = at::outputShare * w - at::outputGap;
    const float cy = y + h / 2.0f;
    const auto t = (float) time;

    const auto grid = paper.withAlpha (0.04f);
    for (const float f : { 1.0f / 3.0f, 2.0f / 3.0f })
    {
        hLine (g, y + f * h, x, x + gw, grid);
        hLine (g, y + f * h, x3, x3 + w3, grid);
        vLine (g, x + f * gw, y, y + h, grid);
        vLine (g, x3 + f * w3, y, y + h, grid);
    }
    text (g, "GONIO", { x + at::captionSide, y + at::captionTop, st::gonioCaptionWidth, at::labelHeight }, 7.0f, muted.withAlpha (0.75f), J::centredLeft, 0.1f);

    // Mid up, side across: 0.509112 is the mid/side factor 0.7071 times a display gain of 0.72.
    const float gx = x + gw / 2.0f;
    // Loaded once, so both traces below count their ages from the same newest sample. The acquire
    // pairs with a release store on the writing side to make the samples before that position
    // visible.
    const auto writePos = v.scopeWritePos.load (std::memory_order_acquire);
    // Equal channels cancel in l - r and draw a vertical line, opposite ones a horizontal line.
    // With l = r = 0.5 the point stands about 0.32 of the height above the centre.
    const auto trace = [&] (uint32_t fromAge, uint32_t toAge) {
        juce::Path path;
        for (uint32_t age = fromAge; age <= toAge; ++age)
        {
            const float l = ringSample (v.scopeLeft, writePos, age), r = ringSample (v.scopeRight, writePos, age);
            const juce::Point<float> pt { gx + (l - r) * 0.509112f * 0.62f * gw, cy - (l + r) * 0.509112f * 0.62f * h };
            age == fromAge ? path.startNewSubPath (pt) : path.lineTo (pt);
        }
        return path;
    };
    {
        const juce::Graphics::ScopedSaveState state (g);
        // Loud signals overshoot the panel: l = r = 1 reaches about 0.63 of the height from the
        // centre, where only half is available. The saved state ends with this block, so the
        // labels after it are not clipped.
        g.reduceClipRegion (juce::Rectangle<float> (x, y, gw, h).toNearestInt());
        g.setColour (c.withAlpha (0.16f));
        // The older half goes first and fainter, so the newest 256 samples lie on top. Reaching
        // back to age 512 requires a ring of at least that many samples.
        g.strokePath (trace (257, 512), juce::PathStrokeType (0.9f));
        g.setColour (c.withAlpha (0.55f));
        g.strokePath (trace (1, 256), juce::PathStrokeType (1.3f));
    }
    text (g, "M", { gx - st::axisHalfWidth, y + at::captionTop, st::axisWidth, at::labelHeight }, 7.0f, muted.withAlpha (0.6f), J::centred);
    text (g, "S", { x + at::captionSide, cy - at::labelHeight / 2.0f, st::sideWidth, at::labelHeight }, 7.0f, muted.withAlpha (0.6f), J::centredLeft);

    text (g, "TAPE", { xm + at::captionSide, y + at::captionTop, st::tapeCaptionWidth, at::labelHeight }, 7.0f, muted.withAlpha (0.75f), J::centredLeft, 0.1f);
    text (g, "WIDTH", { xm + wm - st::widthFromEnd, y + at::captionTop, st::widthCaptionWidth, at::labelHeight }, 7.0f, muted.withAlpha (0.75f), J::centredRight, 0.1f);
    hLine (g, cy, xm, xm + wm, paper.withAlpha (0.1f));
    const float m = p.motion && p.motionAmount > 0.001f ? p.motionAmount * 0.01f : 0.0f;
    // Motion at 50 % gives m = 0.5 and a swing of 1.6 + 7.5 = 9.1 units; with Motion off the wave
    // keeps its small resting swing.
    const float amplitude = st::waveRest + st::waveReach * m;
    juce::Path wave;
    for (int j = 0; j <= 64; ++j)
    {
        // Two full cycles across the panel. The time term moves them to the left, one cycle in
        // about 3.3 seconds.
        const juce::Point<float> pt { xm + (float) j / 64.0f * wm,
                                      cy + amplitude * std::sin (4.0f * juce::MathConstants<float>::pi * (float) j / 64.0f + 1.9f * t) };
        j == 0 ? wave.startNewSubPath (pt) : wave.lineTo (pt);
    }
    keluStroke (g, wave, c);

    // The arc's opening in radians: 0.35 at zero width, about 0.92 at 100 %, and 1.2 from 150 %
    // upwards.
    const float span = 0.35f + 0.85f * juce::jlimit (0.0f, 1.0f, p.width / 150.0f);
    const float half = juce::MathConstants<float>::halfPi;
    g.setColour (c.withAlpha (0.45f));
    // JUCE measures arc angles clockwise from twelve o'clock, so minus and plus half pi are the
    // left and right sides.
    for (const float centre : { -half, half })
    {
        juce::Path arc;
        // Centred in the tape panel, so the pair brackets the wave and stays out of the goniometer.
        arc.addCentredArc (xm + wm / 2.0f, cy, st::arcShare * h, st::arcShare * h, 0.0f, centre - span / 2.0f, centre + span / 2.0f, true);
        g.strokePath (arc, juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    text (g, juce::String (juce::roundToInt (p.width)) + "%", { xm + wm / 2.0f - st::percentHalfWidth, y + h - st::percentRow, st::percentWidth, at::labelHeight }, 7.0f,
          paper.withAlpha (0.55f), J::centred);

    // The output over the last five seconds under the ceiling, with the hiss as drifting dots.
    const auto levelY = [=] (float db) { return y + juce::jlimit (0.0f, 1.0f, -db / 60.0f) * h; };
    keluStroke (g, historyTrace (outputHistoryDb, x3, w3, levelY), c);
    // On this scale 0 dB is the top and -60 dB the bottom, so a ceiling of -6 dB lies a tenth of
    // the way down.
    const float ceilingY = levelY (juce::jlimit (-60.0f, 0.0f, p.ceiling));
    dashedLine (g, ceilingY, x3, x3 + w3, st::ceilingDash, st::ceilingEvery, amber.withAlpha (0.5f));
    text (g, "CEIL " + juce::String (p.ceiling, 1), { x3 + w3 - st::ceilFromEnd, ceilingY + at::captionTop, st::ceilWidth, at::labelHeight }, 7.0f,
          amber.withAlpha (0.85f), J::centredRight, 0.06f);

    // New dots ten times a second of animation time.
    const auto tenths = (uint32_t) (int64_t) std::llround (10.0 * time);
    // Seeding from the step number makes every repaint within the same tenth draw identical dots,
    // whatever the frame rate. The multiplication wraps in unsigned arithmetic, which spreads
    // neighbouring steps to distant seeds.
    juce::Random random ((juce::int64) (0x9E3779B9u ^ (uint32_t) (tenths * 0x9E3779B1u)));
    const int dots = hissDots (p.noise);
    for (int j = 0; j < dots; ++j)
    {
        // Two draws per dot, in a fixed order: raising the count within a step adds dots and
        // leaves the earlier ones in place.
        const float u = random.nextFloat(), vv = random.nextFloat();
        disc (g, { x3 + u * w3, y + st::hissReach * vv * h }, 1.6f, paper.withAlpha (0.03f + 0.08f * (float) j / 60.0f));
    }
    text (g, "OUTPUT", { x3 + at::captionSide, y + h - at::footRow, st::outputCaptionWidth, at::labelHeight }, 7.0f, muted.withAlpha (0.75f), J::centredLeft, 0.1f);
    text (g, "HISS", { x3 + w3 - st::hissFromEnd, y + h - at::footRow, st::hissWidth, at::labelHeight }, 7.0f, muted.withAlpha (0.75f), J::centredRight, 0.1f);
}

// Draws two independent panels, the LFO on the left and the envelope on the right. In both, labels
// are built before the lines that must avoid them, since the lines need their measured ink, and
// are drawn afterwards.
void ModuleScope::drawMod (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour c)
{
    const auto& p = shown;
    const auto& v = processor.visualData;
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float pw = w / 2.0f - at::modGap, xe = x + w / 2.0f + at::modGap, cy = y + h / 2.0f, yb = y + h;
    const auto t = (float) time;
    // fromUTF8 is needed because juce::String expects plain ASCII from an ordinary character
    // pointer.
    const auto arrow = juce::String::fromUTF8 ("\xe2\x86\x92 ");

    const auto grid = paper.withAlpha (0.04f);
    hLine (g, y + h / 3.0f, x, x + pw, grid);
    hLine (g, y + 2.0f * h / 3.0f, x, x + pw, grid);
    vLine (g, x + pw / 3.0f, y, yb, grid);
    vLine (g, x + 2.0f * pw / 3.0f, y, yb, grid);
    hLine (g, cy, xe, xe + pw, grid);
    vLine (g, xe + pw / 3.0f, y, yb, grid);
    vLine (g, xe + 2.0f * pw / 3.0f, y, yb, grid);

    // The LFO's shape at its depth and direction, with the playhead where it is now.
    const float depth = p.lfoDepth * 0.01f, sign = depth < 0.0f ? -1.0f : 1.0f;
    // The total swing, not the half swing, since the shape's value is centred by subtracting 0.5.
    // With a depth of -50 and a height of 100 it is 18, so a value of 1 lands 9 below the middle:
    // the sign turns the shape over.
    const float amplitude = juce::jmin (std::abs (depth), 1.0f) * h * md::lfoReach;
    const bool lfoActive = modulatorActive (p.lfoDepth);
    juce::Path shape;
    for (int j = 0; j <= 64; ++j)
    {
        const float phase = (float) j / 64.0f;
        const juce::Point<float> pt { x + phase * pw, cy - (Engine::lfoShapeValue (p.lfoShape, phase) - 0.5f) * sign * amplitude };
        j == 0 ? shape.startNewSubPath (pt) : shape.lineTo (pt);
    }
    const auto label = muted.withAlpha (0.85f);
    const Label lfoOff { "OFF", { x + pw / 2.0f - md::offHalfWidth, cy - md::offHalfHeight, md::offWidth, md::offHeight }, 7.0f, J::centred, 0.12f };
    if (lfoActive)
        keluStroke (g, shape, c);
    else
    {
        // Flat at this depth: drawn as a straight line, broken under "OFF".
        const auto off = lfoOff.ink().expanded (md::offRoom, 0.0f);
        hLine (g, cy, x, off.getX(), paper.withAlpha (0.18f));
        hLine (g, cy, off.getRight(), x + pw, paper.withAlpha (0.18f));
    }
    const float head = x + finite (v.lfoPhase.load(), 0.0f, 1.0f) * pw;
    vLine (g, head, y + md::playheadTop, yb - md::playheadBottom, c.withAlpha (0.5f));
    // Takes the engine's published value, not the shape evaluated at the phase, so the dot lies on
    // the drawn curve only while the two agree. Sign and amplitude must match those used for the
    // shape.
    const juce::Point<float> dot { head, cy - sign * (finite (v.lfoValue.load(), 0.0f, 1.0f) - 0.5f) * amplitude };
    disc (g, dot, 11.0f, c.withAlpha ((0.5f + 0.5f * std::sin (2.9f * t)) * 0.25f + 0.15f));
    disc (g, dot, 4.0f, c);

    text (g, itemName (param::lfoShape, p.lfoShape).toUpperCase(), { x + at::captionSide, yb - md::lfoRow, md::shapeWidth, at::labelHeight }, 7.0f, label,
          J::centredLeft, 0.08f);
    text (g, itemName (param::lfoRate, p.lfoRate).toUpperCase(), { x + md::rateSide, yb - md::lfoRow, md::rateWidth, at::labelHeight }, 7.0f, label,
          J::centredLeft, 0.08f);
    text (g, arrow + itemName (param::lfoTarget, p.lfoTarget).toUpperCase() + " " + depthText (p.lfoDepth) + "%",
          { x + pw - md::routeFromEnd, yb - md::lfoRow, md::routeWidth, at::labelHeight }, 7.0f, paper.withAlpha (lfoActive ? 0.8f : 0.4f), J::centredRight, 0.06f);
    text (g, "LFO", { x + at::captionSide, y + at::captionTop, md::lfoCaptionWidth, at::labelHeight }, 7.0f, muted.withAlpha (0.75f), J::centredLeft, 0.12f);
    if (! lfoActive)
        lfoOff.draw (g, label);

    // The envelope over the last five seconds, and the level its sensitivity starts at.
    const bool envActive = modulatorActive (p.envDepth);
    const auto envY = [=] (float e) { return yb - juce::jlimit (0.0f, 1.0f, e) * h; };
    const auto envelope = historyTrace (envelopeHistory, xe, pw, envY, false);
    g.setColour (c.withAlpha (envActive ? 0.13f : 0.05f));
    // Closed to the panel's floor, where the envelope is zero, not to a middle line.
    g.fillPath (closedTo (envelope, yb, xe, xe + pw));
    // An inactive envelope is still traced, thin and pale, so its level can be compared with the
    // sensitivity line.
    if (envActive)
        keluStroke (g, envelope, c);
    else
        thinStroke (g, envelope, paper.withAlpha (0.18f));
    // The sensitivity line sweeps the whole panel: it leaves room for every label it meets.
    const Label route { arrow + itemName (param::envTarget, p.envTarget).toUpperCase() + " " + depthText (p.envDepth) + "%",
                        { xe + md::envRouteSide, y + at::captionTop, pw - md::envRouteTrim, at::labelHeight },
                        7.0f,
                        J::centredRight,
                        0.06f };
    const Label env { "ENV", { xe + at::captionSide, y + at::captionTop, md::envCaptionWidth, at::labelHeight }, 7.0f, J::centredLeft, 0.12f };
    const Label times { "ATK " + juce::String (juce::roundToInt (p.envAttack)) + "ms   REL " + juce::String (juce::roundToInt (p.envRelease)) + "ms",
                        { xe + at::captionSide, yb - md::timesRow, pw - md::timesTrim, at::labelHeight },
                        7.0f,
                        J::centredLeft,
                        0.08f };
    const Label envOff { "OFF", { xe + pw / 2.0f - md::offHalfWidth, cy - md::offHalfHeight, md::offWidth, md::offHeight }, 7.0f, J::centred, 0.12f };
    // Same scale as envY, so the line and the envelope can be compared directly: a sensitivity of
    // 25 stands a quarter of the height above the floor. The empty rectangle takes the place of
    // "OFF" when that label is not drawn.
    dashedLine (g, yb - juce::jlimit (0.0f, 1.0f, p.envSensitivity * 0.01f) * h, xe, xe + pw, at::sensDash, at::sensEvery, sage.withAlpha (0.38f),
                { route.ink(), env.ink(), times.ink(), envActive ? juce::Rectangle<float>() : envOff.ink() });

    // The same Label objects supply the ink above and the text here, so a changed wording or box
    // moves the line's gaps with it.
    route.draw (g, paper.withAlpha (envActive ? 0.8f : 0.4f));
    env.draw (g, muted.withAlpha (0.75f));
    times.draw (g, label);
    if (! envActive)
        envOff.draw (g, label);
}

} // namespace kelu
