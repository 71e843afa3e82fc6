// The look's font rules, shared drawing functions, fonts of its own and tooltips.
#include "Look.h"
#include "LookGeometry.h"
#include "TraceGlow.h"

#include "ValueBox.h"

#include "KeluBinaryData.h"

namespace kelu
{

juce::Font titleFont (float height)
{
    // Made once, on first use, and kept for the life of the process.
    static const juce::Typeface::Ptr michroma = juce::Typeface::createSystemTypefaceFor (
        BinaryData::MichromaRegular_ttf, (size_t) BinaryData::MichromaRegular_ttfSize);
    return juce::Font (michroma).withHeight (height).withExtraKerningFactor (0.1f);
}

juce::Font font (float height, bool bold, float kerning)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), height, bold ? juce::Font::bold : juce::Font::plain)
        .withExtraKerningFactor (kerning);
}

void text (juce::Graphics& g, const juce::String& string, juce::Rectangle<float> area, float size, juce::Colour colour,
           juce::Justification justification, float kerning, bool bold)
{
    constexpr float smallText = 20.0f; // below this, text follows the user's text size
    const bool small = size < smallText;
    const auto drawnFont = font (small ? size * paintTextScale : size, bold, kerning);
    g.setColour (colour);
    g.setFont (drawnFont);
    g.drawText (string, area, justification, false);

    if (small && drawnFont.getStringWidthFloat (string) > area.getWidth() + 0.5f)
        textOverflowCounter.fetch_add (1);
    if (paintObserver != nullptr)
        paintObserver->textDrawn (g, string, inkBounds (drawnFont, string, area, justification));
}

juce::Rectangle<float> inkBounds (const juce::Font& f, const juce::String& string, juce::Rectangle<float> area,
                                  juce::Justification justification)
{
    // The arrangement the framework draws for a single line of text in an area.
    juce::GlyphArrangement glyphs;
    glyphs.addCurtailedLineOfText (f, string, 0.0f, 0.0f, area.getWidth(), false);
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(), justification);
    juce::Rectangle<float> ink;
    for (const auto& glyph : glyphs)
    {
        juce::Path outline;
        glyph.createPath (outline);
        if (const auto b = outline.getBounds(); ! b.isEmpty())
            ink = ink.isEmpty() ? b : ink.getUnion (b);
    }
    return ink;
}

void paintKelu (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    juce::ColourGradient light (colour, 0.0f, 0.0f, colour.withAlpha (0.0f), 1.0f, 0.0f, true);
    light.clearColours();
    light.addColour (0.0, colour);
    light.addColour (0.25, colour.withMultipliedAlpha (0.8f));
    light.addColour (0.5, colour.withMultipliedAlpha (0.4f));
    light.addColour (0.75, colour.withMultipliedAlpha (0.08f));
    light.addColour (0.9, colour.withMultipliedAlpha (0.01f));
    light.addColour (1.0, colour.withAlpha (0.0f));

    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::scale (area.getWidth() * 0.5f, area.getHeight() * 0.5f)
                        .translated (area.getCentreX(), area.getCentreY()));
    g.setGradientFill (light);
    g.fillEllipse (-1.0f, -1.0f, 2.0f, 2.0f);
}

void keluStroke (juce::Graphics& g, const juce::Path& path, juce::Colour colour)
{
    const GlowLayer wide { 7.0f, 0.06f }, middle { 3.0f, 0.18f }, core { 1.4f, 0.9f };
    // A jagged trace (an output history) as coverage columns; any other path as three strokes.
    if (paintTraceGlow (g, path, colour, { wide, middle, core }))
        return;
    for (const auto layer : { wide, middle, core })
    {
        g.setColour (colour.withAlpha (layer.alpha));
        g.strokePath (path, juce::PathStrokeType (layer.width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

namespace
{
    // The popup menu's highlighted item, and text selected for typing over: `paper` on it has a
    // contrast of 6.9 : 1.
    const juce::Colour highlighted { 0xff3c5140 };
} // namespace

KeluLook::KeluLook()
{
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff1a2923));
    setColour (juce::PopupMenu::textColourId, colours::paper);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, highlighted);
    setColour (juce::PopupMenu::highlightedTextColourId, colours::paper);
    setColour (juce::TextEditor::highlightColourId, highlighted);
    setColour (juce::TextEditor::highlightedTextColourId, colours::paper);
    setColour (juce::CaretComponent::caretColourId, colours::paper);
    // A dialog's text field (the save dialog's name): a faint fill and underline, as the value
    // boxes have, not the framework's blue-grey. The look draws combo boxes itself, so their
    // outline colour is read only by a dialog, for its fields' underline.
    setColour (juce::TextEditor::backgroundColourId, colours::paper.withAlpha (0.05f));
    setColour (juce::TextEditor::textColourId, colours::paper);
    setColour (juce::TextEditor::outlineColourId, colours::paper.withAlpha (0.14f));
    setColour (juce::TextEditor::focusedOutlineColourId, colours::sage.withAlpha (0.6f));
    setColour (juce::ComboBox::outlineColourId, colours::paper.withAlpha (0.14f));
}

void KeluLook::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    // The framework's four diagonal strokes, in `muted`, brighter while the mouse is on them.
    g.setColour (colours::muted.withAlpha (isMouseDragging ? 0.9f : isMouseOver ? 0.7f
                                                                                : 0.45f));
    const float width = (float) w, height = (float) h, thickness = juce::jmin (width, height) * 0.075f;
    for (const float i : { 0.0f, 0.3f, 0.6f, 0.9f })
        g.drawLine (width * i, height + 1.0f, width + 1.0f, height * i, thickness);
}

KeluLook::~KeluLook() = default;

juce::Font KeluLook::getPopupMenuFont() { return font (14.0f * textScale()); }

juce::Font KeluLook::getComboBoxFont (juce::ComboBox&) { return font (11.5f * textScale()); }

void KeluLook::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (look::comboTextLeft, look::comboTextTop, box.getWidth() - look::comboTextRightRoom, box.getHeight() - 2 * look::comboTextTop);
    label.setFont (font (11.5f)); // getLabelFont applies the text scale when the label draws
}

juce::Font KeluLook::getLabelFont (juce::Label& label)
{
    return label.getFont().withHeight (label.getFont().getHeight() * textScale());
}

juce::Label* KeluLook::createSliderTextBox (juce::Slider& slider)
{
    // The framework's box, its colours taken over by a box whose field keeps the keyboard.
    const std::unique_ptr<juce::Label> framework (juce::LookAndFeel_V4::createSliderTextBox (slider));
    auto* box = new ValueBoxLabel();
    framework->copyAllExplicitColoursTo (*box);
    box->setKeyboardType (juce::TextInputTarget::decimalKeyboard);
    // While typing, the box keeps its own dark fill (the base makes it opaque, which turns the
    // pale text light on light) and selects in the look's highlight.
    box->setColour (juce::TextEditor::backgroundColourId, slider.findColour (juce::Slider::textBoxBackgroundColourId));
    box->setColour (juce::TextEditor::highlightColourId, highlighted);
    box->setColour (juce::Label::outlineWhenEditingColourId, colours::sage.withAlpha (0.6f));
    box->setFont (font (11.5f));
    box->setName (slider.getName() + " value");
    box->setJustificationType (juce::Justification::centred);
    return box;
}

// Balanced lines at most 420 wide. The box is sized from this layout and the drawing draws this
// same layout: the framework's balancing search steps down from the width it is given, so run
// again from the box's width it can end on more lines than the box was sized for (at large text
// sizes the Warmth tooltip came out five lines tall in a box for four).
juce::TextLayout KeluLook::tooltipLayout (const juce::String& tip) const
{
    juce::AttributedString string;
    string.setJustification (juce::Justification::left);
    string.setWordWrap (juce::AttributedString::byWord);
    string.append (tip, font (13.0f * textScale()), findColour (juce::TooltipWindow::textColourId));
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (string, look::tooltipLineWidth);
    return layout;
}

// Centred in the box, so the room the box was given for it lies evenly around it.
juce::Rectangle<float> KeluLook::tooltipTextArea (const juce::TextLayout& layout, int width, int height)
{
    return { juce::jmax (((float) width - layout.getWidth()) / 2.0f, 0.0f), juce::jmax (((float) height - layout.getHeight()) / 2.0f, 0.0f),
             layout.getWidth(), layout.getHeight() };
}

juce::Rectangle<int> KeluLook::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                 juce::Rectangle<int> parentArea)
{
    const auto layout = tooltipLayout (tipText);
    const int width = juce::jmin ((int) std::ceil (layout.getWidth()) + look::tooltipPadX, parentArea.getWidth());
    const int height = juce::jmin ((int) std::ceil (layout.getHeight()) + look::tooltipPadY, parentArea.getHeight());
    const auto place = [] (int wanted, int start, int extent, int size) {
        return juce::jlimit (start, start + juce::jmax (extent - size, 0), wanted);
    };
    return { place (screenPos.x + look::tooltipOffsetX, parentArea.getX(), parentArea.getWidth(), width),
             place (screenPos.y + look::tooltipOffsetY, parentArea.getY(), parentArea.getHeight(), height), width, height };
}

void KeluLook::drawTooltip (juce::Graphics& g, const juce::String& tip, int width, int height)
{
    const auto w = (float) width, h = (float) height;
    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, look::tooltipCorner);
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    const float inset = look::outlineInset;
    g.drawRoundedRectangle (inset, inset, juce::jmax (w - 2.0f * inset, 0.0f), juce::jmax (h - 2.0f * inset, 0.0f), look::tooltipCorner, 1.0f);
    const auto layout = tooltipLayout (tip);
    layout.draw (g, tooltipTextArea (layout, width, height));
}

} // namespace kelu
