// KeluLook: the editor's one look-and-feel, with the five named colours, the two font rules,
// the shared drawing functions and the per-thread text scale that small text follows.
#pragma once

#include <atomic>

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelu
{

namespace colours
{
    inline const juce::Colour ink { 0xff0e1614 };   // outlines on light things, deep shadows
    inline const juce::Colour paper { 0xffe0eadd }; // primary text and bright strokes
    inline const juce::Colour muted { 0xff7e9588 }; // secondary text, inactive icons, scale labels
    inline const juce::Colour sage { 0xffa9c496 };  // the default accent: active states, "on" fills
    inline const juce::Colour amber { 0xffd6b579 }; // the hot end of value gradients
    // A palette's accent: the knob's arc, the panel's lights and the scopes' curves start from it.
    inline juce::Colour paletteAccent (int palette)
    {
        return palette == 1 ? juce::Colour (0xffbeb990) : palette == 2 ? juce::Colour (0xffaab9b6)
                                                                       : sage;
    }
} // namespace colours

// The count of small texts drawn wider than their box (see text).
inline std::atomic<int> textOverflowCounter { 0 };

// The text scale `text` applies to sizes below 20, per thread.
inline thread_local float paintTextScale = 1.0f;

// Sets paintTextScale for a drawing call and restores it when the call ends.
class ScopedPaintTextScale
{
public:
    explicit ScopedPaintTextScale (float scale) : saved (paintTextScale) { paintTextScale = scale; }
    ~ScopedPaintTextScale() { paintTextScale = saved; }
    ScopedPaintTextScale (const ScopedPaintTextScale&) = delete;
    ScopedPaintTextScale& operator= (const ScopedPaintTextScale&) = delete;

private:
    float saved;
};

// Watches what the editor paints, for tests: each text's ink and each straight line, in the
// units of the Graphics they are drawn with. Set only by a test, on the thread that paints (the
// message thread); while it is null, drawing pays one pointer test.
class PaintObserver
{
public:
    virtual ~PaintObserver() = default;
    virtual void textDrawn (juce::Graphics&, const juce::String& string, juce::Rectangle<float> ink) = 0;
    virtual void lineDrawn (juce::Graphics&, juce::Line<float> line, float width, juce::Colour colour) = 0;
};

inline thread_local PaintObserver* paintObserver = nullptr;

// The alpha of `muted` for an icon whose button is disabled (see the Undo and Redo icons).
inline constexpr float disabledIconAlpha = 0.55f;

// Tells the observer, if any, of a straight line drawn.
inline void observeLine (juce::Graphics& g, juce::Line<float> line, float width, juce::Colour colour)
{
    if (paintObserver != nullptr)
        paintObserver->lineDrawn (g, line, width, colour);
}

// The box the glyphs' outlines cover when a string is drawn into an area as `text` draws it
// (empty for a blank string).
juce::Rectangle<float> inkBounds (const juce::Font& font, const juce::String& string, juce::Rectangle<float> area,
                                  juce::Justification justification);

// The embedded Michroma typeface at a height, kerned 0.1: the product title only.
juce::Font titleFont (float height);

// The platform's sans-serif at a height: every other text.
juce::Font font (float height, bool bold = false, float kerning = 0.0f);

// Draws a string into an area; sizes below 20 follow paintTextScale, and one that comes out
// wider than its area by more than half a unit is counted in textOverflowCounter.
void text (juce::Graphics& g, const juce::String& string, juce::Rectangle<float> area, float size, juce::Colour colour,
           juce::Justification justification = juce::Justification::centred, float kerning = 0.0f, bool bold = false);

// A soft radial light filling the ellipse inscribed in the area.
void paintKelu (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);

// A luminous stroke: the path three times, wide and faint to narrow and bright.
void keluStroke (juce::Graphics& g, const juce::Path& path, juce::Colour colour);

class KeluLook : public juce::LookAndFeel_V4
{
public:
    KeluLook();
    ~KeluLook() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    // The palette the look colours with, and the factor of every text size it gives.
    int paletteIndex() const noexcept { return palette; }
    void setPaletteIndex (int index) noexcept { palette = index; }
    float textScale() const noexcept { return textFactor; }
    void setTextScale (float scale) noexcept { textFactor = scale; }

    // A tooltip's text as the look sizes its box and draws it, and where in a box of a size it
    // is drawn.
    juce::TextLayout tooltipLayout (const juce::String& text) const;
    static juce::Rectangle<float> tooltipTextArea (const juce::TextLayout& layout, int width, int height);

private:
    int palette = 0;
    float textFactor = 1.0f;
};

} // namespace kelu
