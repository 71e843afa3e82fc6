// The look's combo boxes, horizontal sliders and the Warmth knob.
#include "Look.h"
#include "LookGeometry.h"

namespace kelu
{

namespace
{
    using namespace colours;
    namespace at = look;

    // Angles are radians clockwise from 12 o'clock. Start plus sweep is 2.3561945, which is
    // -knobStart, so the track arc in drawRotarySlider uses -knobStart as its end; changing either
    // constant alone breaks that. They also have to match the turn MainPage gives the slider with
    // setRotaryParameters, because the drawing ignores the angles passed to it.
    constexpr float knobStart = -2.3561945f; // -135 degrees, clockwise from 12 o'clock
    constexpr float knobSweep = 4.712389f;   // 270 degrees

    juce::PathStrokeType roundStroke (float width)
    {
        return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
    }

    // The last argument of addCentredArc starts a new sub-path at the arc's first point. Without
    // it a straight line would lead there from the path's default start at 0, 0.
    void strokeArc (juce::Graphics& g, juce::Point<float> c, float radius, float from, float to, juce::Colour colour,
                    const juce::PathStrokeType& stroke)
    {
        juce::Path arc;
        arc.addCentredArc (c.x, c.y, radius, radius, 0.0f, from, to, true);
        g.setColour (colour);
        g.strokePath (arc, stroke);
    }

    // A default-constructed gradient has no stops and no usable end points, so all of it is set
    // here. Positions are proportions of the way from `from` to `to`, and a caller's list has to
    // begin at 0.0 and end at 1.0.
    juce::ColourGradient gradient (juce::Point<float> from, juce::Point<float> to, std::initializer_list<std::pair<double, juce::uint32>> stops)
    {
        juce::ColourGradient fill;
        fill.point1 = from;
        fill.point2 = to;
        fill.isRadial = false;
        for (const auto& [position, argb] : stops)
            fill.addColour (position, juce::Colour (argb));
        return fill;
    }
} // namespace

void KeluLook::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int, juce::ComboBox& box)
{
    const ScopedPaintTextScale scale (textScale());
    // Children count as hovered too: the box's text label is a child, and the pointer is often
    // over that and not over the box itself.
    const bool active = box.isMouseOver (true) || box.isPopupActive();
    const float inset = at::outlineInset;
    const float w = juce::jmax ((float) width - 2.0f * inset, 0.0f), h = juce::jmax ((float) height - 2.0f * inset, 0.0f);

    g.setColour (paper.withAlpha (active ? 0.055f : 0.035f));
    g.fillRoundedRectangle (inset, inset, w, h, at::comboCorner);
    g.setColour (paper.withAlpha (active ? 0.14f : 0.075f));
    g.drawRoundedRectangle (inset, inset, w, h, at::comboCorner, 0.7f);

    // The chevron hangs from the outline's right edge, w + inset. Its ay works out as height / 2,
    // since half of (height - 2 * inset) plus the inset cancels the inset.
    const float ax = w + inset - at::chevronFromRight, ay = h * 0.5f + inset;
    juce::Path chevron;
    chevron.startNewSubPath (ax - at::chevronSize, ay - at::chevronRise);
    chevron.lineTo (ax, ay + at::chevronDrop);
    chevron.lineTo (ax + at::chevronSize, ay - at::chevronRise);
    // Only a press or an open popup brings the chevron to full strength; hovering brightens the
    // box behind it and leaves the chevron at 0.75.
    g.setColour (muted.withAlpha (isButtonDown || box.isPopupActive() ? 1.0f : 0.75f));
    g.strokePath (chevron, roundStroke (1.3f));
}

// Here sliderPos is an x coordinate in pixels, where drawRotarySlider gets a proportion from 0 to
// 1. The style is ignored, so the track is horizontal whatever the slider says.
void KeluLook::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float, float,
                                 juce::Slider::SliderStyle, juce::Slider& slider)
{
    const float left = (float) x, w = (float) width, cy = (float) y + (float) height * 0.5f;
    g.setColour (paper.withAlpha (0.09f));
    g.fillRoundedRectangle (left, cy - at::trackThickness / 2.0f, w, at::trackThickness, at::trackCorner);

    // A range that crosses zero fills from the middle of the track, which is where zero lies in a
    // range such as -100 to 100. A range of 0 to 100 fails the first test and fills from the left.
    const bool bipolar = slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0;
    const float origin = bipolar ? left + w * 0.5f : left;
    // The gradient spans the whole track and not just the fill, so a given x keeps its colour as
    // the thumb moves. With the origin at 60, a thumb at 40 fills from 40 and one at 80 fills from
    // 60, both 20.1 wide; the extra 0.1 keeps the width above zero when the thumb is on the
    // origin.
    g.setGradientFill (juce::ColourGradient (sage.withAlpha (0.45f), left, cy, amber.withAlpha (0.65f), left + w, cy, false));
    g.fillRoundedRectangle (juce::jmin (sliderPos, origin), cy - at::trackThickness / 2.0f, std::abs (sliderPos - origin) + 0.1f, at::trackThickness,
                            at::trackCorner);

    // Painted after the fill so that the fill can't hide the mark, and before the thumb, which
    // covers it at the centre.
    if (bipolar)
    {
        g.setColour (paper.withAlpha (0.3f));
        g.fillRect (origin - at::originMarkWidth / 2.0f, cy - at::originMark / 2.0f, at::originMarkWidth, at::originMark);
    }

    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillEllipse (sliderPos - at::thumbShadow / 2.0f, cy + (at::thumbShadowDrop - at::thumbShadow / 2.0f), at::thumbShadow, at::thumbShadow);
    const juce::Rectangle<float> thumb (sliderPos - at::thumbSize / 2.0f, cy - at::thumbSize / 2.0f, at::thumbSize, at::thumbSize);
    g.setColour (paper.withAlpha (slider.isMouseOverOrDragging() ? 1.0f : 0.85f));
    g.fillEllipse (thumb);
    g.setColour (ink.withAlpha (0.2f));
    g.drawEllipse (thumb, 0.7f);
}

void KeluLook::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float, float,
                                 juce::Slider& slider)
{
    const ScopedPaintTextScale scale (textScale());
    const juce::Point<float> c { (float) x + (float) width * 0.5f, (float) y + (float) height * 0.5f };
    // The inset has to leave room outside the body for the arc, arcGap further out, for half of
    // its 8.0 wide glow, and for the shadow's spread.
    const float r = (float) juce::jmin (width, height) * 0.5f - at::knobInset; // the body
    const float arcRadius = r + at::arcGap;

    const auto accent = colours::paletteAccent (paletteIndex());
    // Full Warmth mixes in 78 % amber, so some of the palette's accent remains; half way gives 39
    // %.
    const auto value = accent.interpolatedWith (amber, juce::jlimit (0.0f, 1.0f, 0.78f * sliderPos));
    // A position of 0.5 gives angle 0, straight up; 0 and 1 give the two ends of the sweep.
    const float angle = knobSweep * sliderPos + knobStart;

    // The widest layer is painted first with the lowest alpha, 0.009, and each smaller one is
    // darker, so the overlaps build up towards the body. Each step of spread adds 1.3 at either
    // side and 0.4 at the top but 1.0 at the bottom (1.4 of height less the 0.4).
    for (int n = at::shadowLayers; n >= 1; --n) // the shadow falls below and spreads sideways
    {
        const float spread = (float) n;
        g.setColour (juce::Colours::black.withAlpha (((float) at::shadowLayers + 1.0f - spread) * 0.009f));
        g.fillEllipse (c.x - r - 1.3f * spread, c.y - r + at::shadowDrop - 0.4f * spread, 2.0f * r + 2.6f * spread,
                       2.0f * r + 1.4f * spread);
    }

    strokeArc (g, c, arcRadius, knobStart, -knobStart, juce::Colour (0xffb7c3af).withAlpha (0.08f), roundStroke (2.0f));
    if (sliderPos > 0.0001f)
    {
        strokeArc (g, c, arcRadius, knobStart, angle, value.withAlpha (0.1f), roundStroke (8.0f));
        strokeArc (g, c, arcRadius, knobStart, angle, value.withAlpha (0.8f), roundStroke (2.1f));
    }

    // The gradient runs between corners of the square around the body, which lie outside the
    // circle. The circle meets that diagonal at about 0.15 and 0.85, so the two end colours are
    // not reached in full.
    g.setGradientFill (gradient ({ c.x - r, c.y - r }, { c.x + r, c.y + r },
                                 { { 0.0, 0xff75816b }, { 0.35, 0xff2c3c30 }, { 0.55, 0xff15231a }, { 1.0, 0xff101a15 } }));
    g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    g.setColour (juce::Colour (0xffc4d1b7).withAlpha (0.15f));
    // The rim's centre line is 0.5 inside the body's edge and its stroke reaches 0.4 outwards, so
    // it stays within the body. The clamp, like those on the cap and the rings, keeps a very small
    // knob from giving a negative size.
    const float rimSize = juce::jmax (2.0f * r - 1.0f, 0.0f);
    g.drawEllipse (c.x - r + 0.5f, c.y - r + 0.5f, rimSize, rimSize, 0.8f);

    const float d = juce::jmax (2.0f * r - 2.0f * at::capInset, 0.0f);
    const juce::Rectangle<float> cap (c.x - r + at::capInset, c.y - r + at::capInset, d, d);
    g.setGradientFill (gradient (cap.getTopLeft(), { cap.getX() + d, cap.getY() + d },
                                 { { 0.0, 0xff394b37 }, { 0.36, 0xff2d412c }, { 0.7, 0xff223322 }, { 1.0, 0xff19281f } }));
    g.fillEllipse (cap);
    paintKelu (g, { cap.getX() + at::capLightX, cap.getY() + at::capLightY, d * 0.8f, d * 0.55f }, value.withAlpha (0.07f * sliderPos + 0.08f));
    strokeArc (g, c, r - at::shineInset, -1.45f, 0.2f, juce::Colour (0xffe6efda).withAlpha (0.06f), juce::PathStrokeType (1.0f));
    g.setColour (ink.withAlpha (0.3f));
    const float ringSize = juce::jmax (d - 2.0f * at::innerRingInset, 0.0f);
    g.drawEllipse (cap.getX() + at::innerRingInset, cap.getY() + at::innerRingInset, ringSize, ringSize, 0.6f);

    // Because angles start at 12 o'clock and y grows downwards, x takes the sine and y the negated
    // cosine. At position 0 both are about -0.707, which puts the dot at the lower left.
    const juce::Point<float> indicator { c.x + (r - at::indicatorInset) * std::sin (angle), c.y - (r - at::indicatorInset) * std::cos (angle) };
    paintKelu (g, juce::Rectangle<float> (at::indicatorGlow, at::indicatorGlow).withCentre (indicator), value.withAlpha (0.22f));
    g.setColour (value);
    g.fillEllipse (juce::Rectangle<float> (at::indicatorDot, at::indicatorDot).withCentre (indicator));

    text (g, juce::String (juce::roundToInt (slider.getValue())), { c.x - at::valueWidth / 2.0f, c.y - at::valueRise, at::valueWidth, at::valueHeight }, 50.0f,
          paper); // unscaled
    text (g, "WARMTH", { c.x - at::captionWidth / 2.0f, c.y + at::captionDrop, at::captionWidth, at::captionHeight }, 10.5f,
          slider.isMouseOverOrDragging() ? paper : muted.brighter (0.1f), juce::Justification::centred, 0.2f);
    // The arc ends 0.707 of its radius below the centre (the cosine of 45 degrees), so 0.72 starts
    // both scale labels just under its ends.
    text (g, "0", { c.x - arcRadius - at::scaleLowOut, c.y + 0.72f * arcRadius, at::scaleLowWidth, at::scaleHeight }, 10.0f, muted.withAlpha (0.65f),
          juce::Justification::centredLeft);
    text (g, "100", { c.x + arcRadius - at::scaleHighIn, c.y + 0.72f * arcRadius, at::scaleHighWidth, at::scaleHeight }, 10.0f, muted.withAlpha (0.65f),
          juce::Justification::centredRight);

    if (slider.hasKeyboardFocus (false))
    {
        g.setColour (sage.withAlpha (0.35f));
        const float ring = juce::jmax (2.0f * r + 2.0f * at::focusRingGap, 0.0f);
        g.drawEllipse (c.x - r - at::focusRingGap, c.y - r - at::focusRingGap, ring, ring, 1.0f);
    }
}

} // namespace kelu
