// The panel's background and overlay layers, and the rules of its texts and meters.
#include "PanelScene.h"

#include "Look.h"
#include "PanelLayout.h"
#include "SceneLayout.h"

namespace kelu::scene
{

namespace
{
    using colours::muted;
    using colours::paper;
    using J = juce::Justification;
    namespace at = panel::scenery;

    // ARGB colours of the background gradient, placed at 0, 0.48 and 1 of its length by paintBase.
    struct Stops
    {
        juce::uint32 start, middle, end;
    };

    // Palette 0 and every number without a case of its own get the default colours, so an unknown
    // palette still paints.
    Stops backgroundStops (int palette)
    {
        switch (palette)
        {
            case 1: return { 0xff2a2c21, 0xff23251b, 0xff1a1c16 };
            case 2: return { 0xff252c2b, 0xff1d2525, 0xff151c1d };
            default: return { 0xff1c2b23, 0xff15241d, 0xff101b18 };
        }
    }

    void rule (juce::Graphics& g, at::Rule r)
    {
        g.setColour (paper.withAlpha (0.055f));
        g.drawHorizontalLine ((int) r.y, r.x0, r.x1);
    }

    // The three broad, faint strokes drifting across the knob's row: their widths, and each
    // stroke's path (k from -1 to 1).
    constexpr auto& ribbonWidths = at::ribbonWidths;

    // One stroke as 90 straight segments, with theta running from 0 to pi. The starting point is
    // the loop's formula at theta = 0, so the two must change together. The spread term is zero at
    // both ends and largest in the middle, where the three strokes fan apart.
    juce::Path ribbonPath (const Scene& s, int k)
    {
        const float amplitude = at::ribbonSwing + at::ribbonWarmSwing * s.warmth;
        // The strokes k = -1, 0 and 1 run 0, 0.18 and 0.36 radian ahead, so they do not move in
        // step.
        const float phase = 0.17f * (float) s.time + 0.18f * (float) (k + 1);
        const float q = 0.8f * phase;
        juce::Path ribbon;
        ribbon.startNewSubPath (at::ribbonStart, at::ribbonMiddle + at::ribbonSpacing * (float) k + amplitude * std::sin (phase) + at::ribbonSway * std::sin (q));
        for (int i = 1; i <= 90; ++i)
        {
            const float u = (float) i / 90.0f, theta = juce::MathConstants<float>::pi * u;
            ribbon.lineTo (at::ribbonStart + at::ribbonLength * u, at::ribbonMiddle + amplitude * std::sin (2.0f * theta + phase) + at::ribbonSway * std::sin (theta + q)
                                                                       + (float) k * (at::ribbonSpacing + at::ribbonSpread * std::sin (theta)));
        }
        return ribbon;
    }

    // Warmth doubles and trebles the faintness away: the first stroke's alpha goes from 0.003 at
    // warmth 0 to 0.009 at warmth 1, and the others follow at 82 % and 64 % of it.
    void paintRibbons (juce::Graphics& g, const Scene& s, juce::Colour a)
    {
        const float alpha = 0.003f + 0.006f * s.warmth;
        const float alphas[] = { alpha, 0.82f * alpha, 0.64f * alpha };
        for (int k = -1; k <= 1; ++k)
        {
            g.setColour (a.withAlpha (alphas[k + 1]));
            g.strokePath (ribbonPath (s, k), juce::PathStrokeType (ribbonWidths[k + 1], juce::PathStrokeType::curved, juce::PathStrokeType::butt));
        }
    }

    // Two open elliptical rings around the knob, brightest toward the right.
    constexpr float ringStroke = 0.7f;

    // The tilt swings by at most 0.02 radian either side of -0.08, in proportion to the warmth, so
    // at warmth 0 the rings stand still.
    juce::Path ringPath (const Scene& s, int ring)
    {
        const float rotation = -0.08f + 0.02f * s.warmth * std::sin (0.15f * (float) s.time);
        // The arc leaves a gap of about 0.28 radian at its right end, near 3 o'clock.
        juce::Path arc;
        // Angles run clockwise from 12 o'clock. The end, less a full turn, is 1.382, so the gap
        // from there to 1.665 spans pi / 2, which is 3 o'clock.
        arc.addCentredArc (at::ringCentre.x, at::ringCentre.y, at::ringRadii[ring].first, at::ringRadii[ring].second, rotation, 1.6650441f, 7.6654863f, true);
        return arc;
    }

    // The gradient runs horizontally and is clear at both ends, so the rings fade out at the
    // sides. Its peak at 0.78 has alpha 0.15 for the first ring at warmth 1, and 0.075 for the
    // second.
    void paintRings (juce::Graphics& g, const Scene& s, juce::Colour a)
    {
        const float w = s.warmth;
        for (int ring = 0; ring < 2; ++ring)
        {
            const float fade = ring == 0 ? 1.0f : 0.5f; // the outer ring at half the alpha
            juce::ColourGradient light (a.withAlpha (0.0f), at::ringLightStart, at::ringCentre.y, a.withAlpha (0.0f), at::ringLightEnd, at::ringCentre.y, false);
            light.addColour (0.25, a.withAlpha (fade * (0.028f + 0.035f * w)));
            light.addColour (0.55, a.withAlpha (fade * (0.01f + 0.02f * w)));
            light.addColour (0.78, a.withAlpha (fade * (0.07f + 0.08f * w)));
            g.setGradientFill (light);
            g.strokePath (ringPath (s, ring), juce::PathStrokeType (ringStroke));
        }
    }

    // The small light that drifts beside the knob.
    juce::Rectangle<float> smallDriftingLight (const Scene& s)
    {
        // Both the painting and movingArea take the light's place from here, so the area drawn
        // again matches what is drawn. The sway grows with the warmth and is zero at warmth 0.
        return at::smallDrifter.rect().translated (at::smallDrifterSway * s.warmth * std::sin (0.25f * (float) s.time), 0.0f);
    }
} // namespace

juce::Colour Scene::base() const
{
    return colours::paletteAccent (palette);
}

// The palette's colour moved toward amber in proportion to the warmth: at warmth 0 it is the plain
// base, at warmth 1 it lies 88 % of the way for character 1 and 58 % for the others.
juce::Colour Scene::accent() const
{
    // Amber warms AMBER more than the other characters.
    return base().interpolatedWith (colours::amber, (character == 1 ? 0.88f : 0.58f) * warmth);
}

// PanelBackground keeps this picture until the palette, character or warmth changes. Nothing here
// may depend on another field of the scene, such as the time, or the kept image would go stale; a
// new dependency must also join sameStill.
void paintBase (juce::Graphics& g, const Scene& s)
{
    const auto stops = backgroundStops (s.palette);
    juce::ColourGradient fill (juce::Colour (stops.start), at::gradientStart, juce::Colour (stops.end), at::gradientEnd, false);
    fill.addColour (0.48, juce::Colour (stops.middle));
    g.setGradientFill (fill);
    g.fillAll();

    g.setColour (paper.withAlpha (0.035f));
    g.drawRoundedRectangle (panel::layoutArea().reduced (at::frameInset), at::frameCorner, 0.7f);

    paintKelu (g, at::standingLight.rect(), s.base().withAlpha (0.035f));
    paintKelu (g, at::warmLight.rect(), s.accent().withAlpha (0.025f + 0.035f * s.warmth));
}

// Only the place depends on the time. PanelBackground draws the light once as an image and then
// just moves it, so a colour that changed with time would not show.
Light driftingLight (const Scene& s)
{
    const float w = s.warmth;
    return { at::drifter.rect().translated (at::drifterSway * w * std::sin (0.22f * (float) s.time), 0.0f), s.accent().withAlpha (0.055f + 0.095f * w) };
}

// Here the area is fixed and only the alpha moves: between 0.16 and 0.185 at warmth 1, and steady
// at 0.06 at warmth 0. PanelBackground works out the fullest moment from the same 0.48 rate, about
// 3.27 s, so a new rate must be changed there too.
Light breathingLight (const Scene& s)
{
    const float w = s.warmth;
    return { at::breather.rect(),
             s.accent().withAlpha (0.06f + 0.1f * w + 0.025f * w * (0.5f + 0.5f * std::sin (0.48f * (float) s.time))) };
}

// Whatever moves with time here must also be counted in movingArea, or an animation step would
// leave old pixels behind. The last light stands still and needs no place there.
void paintRibbonsRingsAndSmallLights (juce::Graphics& g, const Scene& s)
{
    const float w = s.warmth;
    const auto b = s.base(), a = s.accent();
    if (! s.advanced)
    {
        paintRibbons (g, s, a);
        paintRings (g, s, a);
    }
    paintKelu (g, smallDriftingLight (s), a.withAlpha (0.04f + 0.12f * w));
    paintKelu (g, at::smallLight.rect(), b.withAlpha (0.025f + 0.04f * w));
}

// Covers a single moment; PanelBackground::changedArea joins the areas before and after a step, so
// the old strokes are cleared as well. Path bounds follow the centre line, hence the extra half
// stroke width.
juce::Rectangle<float> movingArea (const Scene& s)
{
    auto area = smallDriftingLight (s);
    if (! s.advanced)
    {
        for (int k = -1; k <= 1; ++k)
            area = area.getUnion (ribbonPath (s, k).getBounds().expanded (ribbonWidths[k + 1] / 2.0f));
        for (int ring = 0; ring < 2; ++ring)
            area = area.getUnion (ringPath (s, ring).getBounds().expanded (ringStroke / 2.0f));
    }
    return area;
}

void paintGrain (juce::Graphics& g, const juce::Image& grain)
{
    if (! grain.isValid())
        return;
    g.setOpacity (0.065f);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (grain, panel::layoutArea(), juce::RectanglePlacement::stretchToFit);
    // The opacity stays in the context and would also fade images drawn later, so it is put back
    // to full.
    g.setOpacity (1.0f);
}

void paintOverlay (juce::Graphics& g, const juce::Image& logo)
{
    if (logo.isValid())
    {
        g.setOpacity (0.85f);
        g.drawImage (logo, at::logo.rect(), juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid);
        g.setOpacity (1.0f);
    }
    rule (g, at::headerRule);

    g.setColour (paper);
    const auto title = at::title.rect();
    g.setFont (titleFont (36.0f)); // the title keeps its size whatever the text scale
    g.drawText ("KELU", title, J::centredLeft, true);
    // The title is drawn directly rather than through text(), so it reports itself to the observer
    // here.
    if (paintObserver != nullptr)
        paintObserver->textDrawn (g, "KELU", inkBounds (g.getCurrentFont(), "KELU", title, J::centredLeft));
    text (g, "A LITTLE MORE ALIVE.", at::tagline.rect(), 10.5f, muted, J::centredLeft, 0.13f);
    text (g, "LOOK", at::lookCaption.rect(), 8.0f, muted.withAlpha (0.65f), J::centredRight, 0.12f);

    g.setColour (paper.withAlpha (0.05f));
    g.drawRoundedRectangle (at::presetFrame.rect(), at::presetFrameCorner, 0.7f);
    g.setColour (paper.withAlpha (0.09f)); // between the arrows and the preset name
    for (const int x : at::presetDividers)
        g.drawVerticalLine (x, at::presetDividerTop, at::presetDividerBottom);

    rule (g, at::bottomRule);
    text (g, "MIX", at::mixLabel.rect(), 9.0f, muted, J::centredLeft, 0.1f);
    text (g, "OUTPUT", at::outputLabel.rect(), 9.0f, muted, J::centredLeft, 0.1f);
    text (g, "TARNWICK AUDIO", at::makerLine.rect(), 7.5f, muted.withAlpha (0.45f), J::centred, 0.18f);
}

// Bypass wins over any value. A value on a bound takes the next word up: 0.35 is "SOFTLY WARM",
// 0.4 already "IN THE KELU".
juce::String statusWord (float v, bool bypassed)
{
    if (bypassed)
        return "BYPASSED";
    return v < 0.01f ? "CLEAN" : v < 0.4f ? "SOFTLY WARM"
                             : v < 0.76f  ? "IN THE KELU"
                                          : "FULL OF COLOUR";
}

// Values that would round to 0.0 show a dash instead. The sign is written by hand before the
// absolute value, so that gains get a plus: 1.26 with the unit dB gives "+1.3 dB".
juce::String loudnessText (float value, const juce::String& unit)
{
    if (std::abs (value) < 0.05f)
        return juce::String::fromUTF8 ("\xe2\x80\x94");
    return juce::String (value > 0.01f ? "+" : "-") + juce::String (std::abs (value), 1) + " " + unit;
}

// Maps a linear level to the bar, from -48 dB at 0 to 0 dB at 1: a level of 0.5 is about -6 dB and
// fills (48 - 6) / 48, or 0.875. The negated test also sends NaN to 0, and levels above 1 stay at
// the full bar.
float meterPosition (float level)
{
    if (! (level > 0.0f))
        return 0.0f;
    return juce::jlimit (0.0f, 1.0f, (juce::jmax (20.0f * std::log10 (level), -48.0f) + 48.0f) / 48.0f);
}

// Takes a linear peak. Zero, negative and non-finite peaks become -1000 dB and so, like anything
// at or below -60 dB, show the dash; 0.5 gives "-6.0".
juce::String peakText (float peak)
{
    const float db = peak > 0.0f && std::isfinite (peak) ? 20.0f * std::log10 (peak) : -1000.0f;
    if (! (db > -60.0f))
        return juce::String::fromUTF8 ("\xe2\x80\x94");
    return juce::String (std::abs (db) < 0.05f ? 0.0f : db, 1); // never "-0.0"
}

// Takes the reduction as a positive number of dB and shows it as negative: 3.2 gives "-3.2 dB".
// Smaller amounts such as 0.03, and negative ones, read "0.0 dB" without a minus.
juce::String reductionText (float x)
{
    return (x > 0.05f ? "-" : "") + juce::String (x < 0.05f ? 0.0f : x, 1) + " dB";
}

} // namespace kelu::scene
