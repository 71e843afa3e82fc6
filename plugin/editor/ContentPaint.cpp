// The content's painting: the palette's background, frame, grain, logo, header, preset frame,
// bottom row and meters.
#include "Content.h"

#include "PluginProcessor.h"

namespace
{
using kelu::colours::muted;
using kelu::colours::paper;
using J = juce::Justification;

struct Gradient
{
    juce::uint32 start, middle, end;
};

Gradient backgroundOf (int palette)
{
    switch (palette)
    {
        case 1: return { 0xff2a2c21, 0xff23251b, 0xff1a1c16 };
        case 2: return { 0xff252c2b, 0xff1d2525, 0xff151c1d };
        default: return { 0xff1c2b23, 0xff15241d, 0xff101b18 };
    }
}

// A level's place on a meter: -48 dBFS (and silence) at 0, 0 dBFS at 1.
float meterPosition (float level)
{
    if (! (level > 0.0f))
        return 0.0f;
    return juce::jlimit (0.0f, 1.0f, (juce::jmax (20.0f * std::log10 (level), -48.0f) + 48.0f) / 48.0f);
}

void hLine (juce::Graphics& g, float y, float x0, float x1)
{
    g.setColour (paper.withAlpha (0.055f));
    g.drawHorizontalLine ((int) y, x0, x1);
}
} // namespace

void KeluAudioProcessorEditor::Content::paint (juce::Graphics& g)
{
    const kelu::ScopedPaintTextScale textScale (look.textScale);

    // The layers that change only with the palette, the text scale and the pixel scale are
    // drawn once into an image at the pixel scale and copied from it on every other paint.
    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const StillLayersKey key { (int) rawValue ("palette"), look.textScale, pixelScale };
    if (! stillLayers.isValid() || ! (key == stillLayersKey))
    {
        stillLayersKey = key;
        stillLayers = juce::Image (juce::Image::RGB, juce::roundToInt (layoutWidth * pixelScale), juce::roundToInt (layoutHeight * pixelScale), false);
        juce::Graphics layers (stillLayers);
        layers.addTransform (juce::AffineTransform::scale (pixelScale));
        paintStillLayers (layers, key.palette);
    }
    g.drawImageTransformed (stillLayers, juce::AffineTransform::scale (1.0f / pixelScale));

    kelu::text (g, juce::String ((int) mixSlider.getValue()) + "%", { 254.0f, 691.0f, 45.0f, 22.0f }, 10.0f,
                paper.withAlpha (0.8f), J::centredLeft);
    double out = outputSlider.getValue();
    if (std::abs (out) < 0.05)
        out = 0.0;
    kelu::text (g, (out > 0.01 ? "+" : "") + juce::String (out, 1) + " dB", { 936.0f, 691.0f, 61.0f, 22.0f }, 10.0f,
                paper.withAlpha (0.8f), J::centredLeft);

    drawMeter (g, 65.0f, 735.0f, processor.meterValues.inputPeak.load(), meterHold[0], "IN");
    drawMeter (g, 805.0f, 735.0f, processor.meterValues.outputPeak.load(), meterHold[1], "OUT");
}

void KeluAudioProcessorEditor::Content::paintStillLayers (juce::Graphics& g, int palette)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto stops = backgroundOf (palette);
    juce::ColourGradient background (juce::Colour (stops.start), 100.0f, 10.0f, juce::Colour (stops.end), 900.0f, 755.0f, false);
    background.addColour (0.48, juce::Colour (stops.middle));
    g.setGradientFill (background);
    g.fillAll();

    g.setColour (paper.withAlpha (0.035f));
    g.drawRoundedRectangle (bounds.reduced (10.5f), 24.0f, 0.7f);

    if (grain.isValid())
    {
        g.setOpacity (0.065f);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (grain, bounds, juce::RectanglePlacement::stretchToFit);
        g.setOpacity (1.0f);
    }
    if (logo.isValid())
    {
        g.setOpacity (0.85f);
        g.drawImage (logo, { 61.0f, 26.0f, 185.0f, 48.0f }, juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid);
        g.setOpacity (1.0f);
    }
    hLine (g, 91.0f, 61.0f, 979.0f);

    g.setColour (paper);
    g.setFont (kelu::titleFont (36.0f));
    g.drawText ("KELU", juce::Rectangle<float> (60.0f, 112.0f, 250.0f, 49.0f), J::centredLeft, true);
    kelu::text (g, "A LITTLE MORE ALIVE.", { 63.0f, 164.0f, 320.0f, 24.0f }, 10.5f, muted, J::centredLeft, 0.13f);
    kelu::text (g, "LOOK", { 801.0f, 163.0f, 43.0f, 16.0f }, 8.0f, muted.withAlpha (0.65f), J::centredRight, 0.12f);

    g.setColour (paper.withAlpha (0.05f));
    g.drawRoundedRectangle ({ 666.5f, 34.5f, 252.0f, 36.0f }, 18.0f, 0.7f);
    g.setColour (paper.withAlpha (0.09f));
    g.drawVerticalLine (700, 45.0f, 60.0f);
    g.drawVerticalLine (884, 45.0f, 60.0f);

    hLine (g, 678.0f, 62.0f, 978.0f);
    kelu::text (g, "MIX", { 64.0f, 691.0f, 42.0f, 22.0f }, 9.0f, muted, J::centredLeft, 0.1f);
    kelu::text (g, "OUTPUT", { 722.0f, 691.0f, 66.0f, 22.0f }, 9.0f, muted, J::centredLeft, 0.1f);
    kelu::text (g, "TARNWICK AUDIO", { 409.0f, 731.0f, 222.0f, 16.0f }, 7.5f, muted.withAlpha (0.45f), J::centred, 0.18f);
}

void KeluAudioProcessorEditor::Content::drawMeter (juce::Graphics& g, float x, float y, float level, float peak, const juce::String& label)
{
    constexpr float length = 118.0f;
    const float bx = x + 28.0f;
    kelu::text (g, label, { x, y - 5.0f, 26.0f, 12.0f }, 7.5f, muted.withAlpha (0.6f), J::centredLeft);
    g.setColour (paper.withAlpha (0.06f));
    g.fillRoundedRectangle ({ bx, y - 1.5f, length, 4.0f }, 2.0f);

    if (const float n = meterPosition (level); n > 0.0f)
    {
        juce::ColourGradient fill (kelu::colours::sage.withAlpha (0.55f), bx, y, kelu::colours::amber.withAlpha (0.85f), bx + length, y, false);
        fill.addColour (0.75, kelu::colours::sage.withAlpha (0.75f));
        g.setGradientFill (fill);
        g.fillRoundedRectangle ({ bx, y - 1.5f, length * n, 4.0f }, 2.0f);
    }
    if (const float n = meterPosition (peak); n > 0.0f)
    {
        // Amber from about -1 dBFS up.
        g.setColour (peak >= 0.89f ? kelu::colours::amber.withAlpha (0.8f) : paper.withAlpha (0.8f));
        g.fillRect (juce::Rectangle<float> (bx + length * n - 1.0f, y - 2.5f, 1.5f, 6.0f));
    }
    const float peakDb = peak > 0.0f ? 20.0f * std::log10 (peak) : -1000.0f;
    kelu::text (g, peakDb > -60.0f ? juce::String (peakDb, 1) : juce::String::fromUTF8 ("\xe2\x80\x94"), { bx + 122.0f, y - 5.0f, 34.0f, 12.0f },
                7.0f, muted.withAlpha (0.7f), J::centredRight);
}
