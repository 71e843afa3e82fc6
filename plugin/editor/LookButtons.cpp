// The look's buttons: each drawn by the "role" word in its properties.
#include "Look.h"
#include "LookGeometry.h"

namespace kelu
{

namespace
{
    using namespace colours;

    // The button's "role"; a dialog's buttons (which the framework makes, without one) are "dialog".
    juce::String roleOf (const juce::Component& c)
    {
        // A button without the property gives an empty string. A role the button carries wins even
        // inside an alert window, and only the direct parent is tested, so a role-less button
        // nested deeper there stays without a role.
        const auto role = c.getProperties()["role"].toString();
        return role.isEmpty() && dynamic_cast<const juce::AlertWindow*> (c.getParentComponent()) != nullptr ? "dialog" : role;
    }

    const juce::PathStrokeType roundStroke (float width)
    {
        return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
    }

    // An index other than 1 or 2 gets the last colour, the one for palette 0. These fills are
    // separate from the accents `paletteAccent` returns, so a change to a palette has to be made
    // in both.
    juce::Colour swatch (int paletteIndex)
    {
        return juce::Colour (paletteIndex == 1 ? 0xff9f9d6c : paletteIndex == 2 ? 0xff7f908c
                                                                                : 0xff849e78);
    }

    void drawCapsule (juce::Graphics& g, juce::Rectangle<float> box, bool toggled, bool highlighted)
    {
        // Half the height makes the ends semicircles: a box 20 tall gets corners of radius 10.
        const float corner = box.getHeight() * look::capsuleCorner;
        if (toggled)
        {
            g.setColour (sage.withAlpha (0.1f));
            g.fillRoundedRectangle (box, corner);
        }
        // Toggled is tested first, so hovering changes nothing on a toggled capsule. Untoggled and
        // not hovered, the outline has alpha 0 and the button shows only its text.
        g.setColour (toggled ? sage.withAlpha (0.32f) : paper.withAlpha (highlighted ? 0.15f : 0.0f));
        g.drawRoundedRectangle (box, corner, 0.7f);
    }

    void drawPower (juce::Graphics& g, juce::Rectangle<float> box, bool toggled, bool highlighted)
    {
        // Toggled means bypassed here, so that state has the faintest glow and ignores the mouse.
        g.setColour (sage.withAlpha (toggled ? 0.025f : highlighted ? 0.16f
                                                                    : 0.08f));
        g.fillEllipse (box.getX() + look::powerGlowInset, box.getY() + look::powerGlowInset,
                       juce::jmax (box.getWidth() - 2.0f * look::powerGlowInset, 0.0f), juce::jmax (box.getHeight() - 2.0f * look::powerGlowInset, 0.0f));

        const auto centre = box.getCentre();
        juce::Path icon;
        // Angles run clockwise from the top, in radians. The end is 2 pi - 0.65, so the gap is 1.3
        // radians wide and symmetrical; changing one angle alone would tilt it away from the stem.
        icon.addCentredArc (centre.x, centre.y + look::powerDrop, look::powerRadius, look::powerRadius, 0.0f, 0.65f, 5.6331854f, true); // gap at the top
        g.setColour (toggled ? muted.withAlpha (0.55f) : sage);                                                                         // toggled: the effect is bypassed
        g.strokePath (icon, roundStroke (1.4f));
        // The stem passes through that gap: the circle's top would be 7 - 0.7 = 6.3 above the
        // centre, and the stem reaches 8.5.
        g.drawLine (centre.x, centre.y - look::powerStemTop, centre.x, centre.y - look::powerStemBottom, 1.4f);
    }

    void drawUndoRedo (juce::Graphics& g, juce::Rectangle<float> box, bool undo, bool enabled, bool highlighted, bool down)
    {
        // The sign that mirrors the icon: every horizontal offset and both arc angles are
        // multiplied by it, so undo and redo share one set of sizes.
        const float d = undo ? 1.0f : -1.0f;
        if (highlighted && enabled)
        {
            g.setColour (sage.withAlpha (down ? 0.14f : 0.08f));
            g.fillRoundedRectangle (box, box.getHeight() * look::capsuleCorner);
        }
        // Disabled, the icon is drawn as the bypassed power icon is, in `muted` at 0.55: its
        // brightest pixels stand 3.5 : 1 from the header (the 3 : 1 asked of graphics that must
        // be seen), the enabled icon's 10.5 : 1; at 0.28 they stood 2.1 : 1, barely there.
        g.setColour (enabled ? paper.withAlpha (highlighted ? 0.95f : 0.7f) : muted.withAlpha (disabledIconAlpha));

        const auto centre = box.getCentre().translated (0.0f, look::undoDrop);
        juce::Path arc;
        // Undo runs clockwise from -1.9 (left, a little below the arc's centre) to 1.2 (upper
        // right); redo starts at 1.9 and runs the other way. The start has to be the end that
        // carries the arrow head, because the head is placed at the path's first point.
        arc.addCentredArc (centre.x, centre.y, look::undoRadiusX, look::undoRadiusY, 0.0f, -1.9f * d, 1.2f * d, true);
        g.strokePath (arc, roundStroke (1.3f));

        // For undo this is about 6.15 left of the arc's centre and 1.9 below it. The tip lies 4.2
        // further left and the base 1.6 back to the right; for redo both are mirrored.
        const auto p = arc.getPointAlongPath (0.0f);
        juce::Path head;
        head.addTriangle (p.x - look::undoHeadLength * d, p.y, p.x + look::undoHeadBack * d, p.y - look::undoHeadHalf, p.x + look::undoHeadBack * d,
                          p.y + look::undoHeadHalf);
        g.fillPath (head);
    }

    // A dialog's button: a capsule always outlined, as a toggled capsule is, brighter under the mouse.
    void drawDialogButton (juce::Graphics& g, juce::Rectangle<float> box, bool highlighted, bool down)
    {
        const float corner = box.getHeight() * look::capsuleCorner;
        // Pressing changes only the fill; the outline below follows the mouse alone.
        g.setColour (sage.withAlpha (down ? 0.16f : highlighted ? 0.1f
                                                                : 0.05f));
        g.fillRoundedRectangle (box, corner);
        g.setColour (sage.withAlpha (highlighted ? 0.55f : 0.32f));
        g.drawRoundedRectangle (box, corner, 0.7f);
    }

    void drawMotion (juce::Graphics& g, juce::Rectangle<float> box, bool toggled, bool highlighted)
    {
        if (highlighted)
        {
            g.setColour (sage.withAlpha (0.035f));
            g.fillRoundedRectangle (box, look::motionHoverCorner);
        }
        const auto colour = toggled ? sage : muted.withAlpha (0.6f);
        const float cy = box.getCentreY();
        for (const float offset : { -look::waveSpacing, 0.0f, look::waveSpacing })
        {
            juce::Path wave;
            // The end is included: 21 points a unit apart make a wave 20 long. Its phase ends at
            // 20 * 0.28 = 5.6 radians, just short of a full cycle.
            for (int i = 0; i <= look::waveLength; ++i)
            {
                const juce::Point<float> point { box.getX() + look::waveStart + (float) i,
                                                 cy + offset + look::waveSwing * std::sin (look::waveStep * (float) i) };
                if (i == 0)
                    wave.startNewSubPath (point);
                else
                    wave.lineTo (point);
            }
            g.setColour (colour.withMultipliedAlpha (0.8f));
            g.strokePath (wave, juce::PathStrokeType (0.8f));
        }
        // The label ends before the dot: at a large text scale it shrinks to the room there is
        // (never below half size) instead of running over the dot.
        const auto label = box.withLeft (box.getX() + look::motionLabelStart).withRight (juce::jmax (box.getRight(), box.getX() + look::motionLabelStart));
        // The width from the label's left to 6 before the dot's left edge. In a box 110 wide that
        // is 110 - 11 - 1.5 - 6 - 38 = 53.5; in a very narrow box it goes negative, and the size
        // below then stops at half.
        const float room = box.getRight() - look::motionDotFromRight - look::motionDot / 2.0f - look::motionLabelRoom - label.getX();
        // Measured with the scale and kerning that `text` will apply, so this has to follow any
        // change to the label's font there.
        const float wide = font (9.5f * paintTextScale, false, 0.1f).getStringWidthFloat ("MOTION");
        // The result is still unscaled, as `text` multiplies it by the scale itself. With 53.5 of
        // room and a measured width of 60, it is 9.5 * 53.5 / 60, about 8.5.
        const float size = wide > room && wide > 0.0f ? 9.5f * juce::jmax (room / wide, 0.5f) : 9.5f;
        text (g, "MOTION", label, size, colour, juce::Justification::centredLeft, 0.1f);
        g.setColour (colour);
        g.fillEllipse (box.getRight() - look::motionDotFromRight - look::motionDot / 2.0f, cy - look::motionDotRise - look::motionDot / 2.0f, look::motionDot, look::motionDot);
    }
} // namespace

// Paints everything but the caption: the role picks one branch, then the focus ring goes on top
// whatever the role. The background colour passed in is ignored.
void KeluLook::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    // Has to be set before any role is drawn: the "Aa" and the motion label read the scale from
    // the thread's variable, which gets its former value back on return.
    const ScopedPaintTextScale scale (textScale());
    const auto bounds = button.getLocalBounds().toFloat();
    // The half-unit inset keeps the 0.7 wide outlines, which reach 0.35 to each side of their
    // path, within the button's bounds.
    const juce::Rectangle<float> box (bounds.getX() + look::outlineInset, bounds.getY() + look::outlineInset,
                                      juce::jmax (bounds.getWidth() - 2.0f * look::outlineInset, 0.0f),
                                      juce::jmax (bounds.getHeight() - 2.0f * look::outlineInset, 0.0f));
    const bool toggled = button.getToggleState();
    const auto role = roleOf (button);

    if (role == "palette")
    {
        const auto colour = swatch ((int) button.getProperties()["paletteIndex"]);
        const auto disc = juce::Rectangle<float> (look::swatchDisc, look::swatchDisc).withCentre (box.getCentre());
        g.setColour (colour.withAlpha (toggled || highlighted ? 1.0f : 0.55f));
        g.fillEllipse (disc);
        if (toggled)
        {
            g.setColour (colour.withAlpha (0.6f));
            // The ring's diameter is 11 + 2 * 3.2 = 17.4, whatever the button's size.
            const float ring = look::swatchDisc + 2.0f * look::swatchRingGap;
            g.drawEllipse (disc.getX() - look::swatchRingGap, disc.getY() - look::swatchRingGap, ring, ring, 0.7f);
        }
    }
    else if (role == "character" || role == "tab" || role == "group" || role == "safety" || role == "pill" || role == "ab")
    {
        drawCapsule (g, box, toggled, highlighted);
    }
    else if (role == "gear")
    {
        if (highlighted)
        {
            g.setColour (sage.withAlpha (0.1f));
            g.fillRoundedRectangle (box, box.getHeight() * look::capsuleCorner);
        }
        text (g, "Aa", box, 13.0f, paper.withAlpha (down ? 1.0f : highlighted ? 0.95f
                                                                              : 0.75f),
              juce::Justification::centred,
              0.0f, true);
    }
    else if (role == "dialog")
    {
        drawDialogButton (g, box, highlighted, down);
    }
    else if (role == "power")
    {
        drawPower (g, box, toggled, highlighted);
    }
    else if (role == "undo" || role == "redo")
    {
        drawUndoRedo (g, box, role == "undo", button.isEnabled(), highlighted, down);
    }
    else if (role == "motion")
    {
        drawMotion (g, box, toggled, highlighted);
    }
    else if (highlighted || down)
    {
        // Reached by roles without a branch above, such as "arrow", and by buttons with no role;
        // at rest they get no background.
        g.setColour (sage.withAlpha (down ? 0.12f : 0.06f));
        g.fillRoundedRectangle (box, look::hoverCorner);
    }

    if (button.hasKeyboardFocus (false))
    {
        g.setColour (sage.withAlpha (0.6f));
        g.drawRoundedRectangle (box.getX() + look::focusInset, box.getY() + look::focusInset, juce::jmax (box.getWidth() - 2.0f * look::focusInset, 0.0f),
                                juce::jmax (box.getHeight() - 2.0f * look::focusInset, 0.0f), look::focusCorner, 1.0f);
    }
}

void KeluLook::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    const auto role = roleOf (button);
    // Has to match the roles whose branch in `drawButtonBackground` draws a whole icon; a role
    // missing here would have its button text drawn over the icon.
    if (role == "power" || role == "motion" || role == "palette" || role == "gear" || role == "undo" || role == "redo")
        return; // their icons are complete

    const ScopedPaintTextScale scale (textScale());
    const bool small = role == "tab" || role == "group" || role == "pill" || role == "ab";
    // At 20 the arrow is just outside the sizes `text` scales, so it stays fixed, while the others
    // follow the user's setting: 10.5 at a scale of 1.5 is drawn at 15.75.
    const float size = role == "arrow" ? 20.0f : small ? 10.5f
                                                       : 12.0f;
    const bool spaced = role == "character" || role == "tab" || role == "group" || role == "pill";
    // A dialog's button takes the bright colour without being toggled, at 0.85 until the mouse is
    // over it. Other toggled buttons are at full strength either way, and untoggled ones only
    // brighten `muted`.
    const auto colour = button.getToggleState() || role == "dialog" ? paper.withAlpha (highlighted || role != "dialog" ? 1.0f : 0.85f)
                                                                    : muted.brighter (highlighted ? 0.3f : 0.05f);
    text (g, button.getButtonText(), button.getLocalBounds().toFloat(), size, colour, juce::Justification::centred,
          spaced ? 0.06f : 0.0f);
}

} // namespace kelu
