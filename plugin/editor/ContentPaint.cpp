// The content's painting: the living background (kept as images, see PanelBackground), the
// header and labels over it, then what changes with every tick: the row under the knob or the
// cards, the bottom row's values, IMPACT and the meters.
#include "Content.h"

#include "PanelScene.h"
#include "PluginProcessor.h"

namespace
{
using kelu::text;
using kelu::colours::muted;
using kelu::colours::paper;
using J = juce::Justification;

// A reduction as the readout shows it: never negative, and 0 for what is not a number.
float positive (float x) { return x > 0.0f && std::isfinite (x) ? x : 0.0f; }
} // namespace

kelu::scene::Scene KeluAudioProcessorEditor::Content::currentScene() const
{
    kelu::scene::Scene s;
    s.palette = (int) rawValue (kelu::param::palette);
    s.character = (int) rawValue (kelu::param::character);
    s.warmth = rawValue (kelu::param::bypass) > 0.5f ? 0.0f : warmthPosition();
    s.time = visualTime;
    s.advanced = detailsShown;
    if (detailsShown)
        s.scopeArea = scope->getBounds();
    return s;
}

float KeluAudioProcessorEditor::Content::warmthPosition() const
{
    // In single precision, as the status word's thresholds are: 40 gives 0.39999998.
    return (float) warmthSlider.getValue() * 0.01f;
}

std::optional<std::pair<juce::String, float>> KeluAudioProcessorEditor::Content::reductionReadout() const
{
    const auto& v = processor.visualData;
    switch (detailsGroup)
    {
        case 1: return std::pair { juce::String ("GAIN REDUCTION"), positive (v.compReductionDb.load()) };
        case 2:
            return std::pair { juce::String ("MB REDUCTION"),
                               positive (-juce::jmin (v.bandGainDb[0].load(), v.bandGainDb[1].load(), v.bandGainDb[2].load())) };
        case 3:
        {
            float x = 0.0f;
            for (const auto& cut : v.resCutDb)
                x = juce::jmax (x, positive (cut.load()));
            return std::pair { juce::String ("RES REDUCTION"), x };
        }
        default: return std::nullopt; // the hint alone
    }
}

void KeluAudioProcessorEditor::Content::paint (juce::Graphics& g)
{
    const kelu::ScopedPaintTextScale textScale (look.textScale);
    const auto scene = currentScene();
    backgroundLayers.paint (g, scene, grain, logo);
    paintPageRow (g, scene);
    paintBottomRow (g);
}

void KeluAudioProcessorEditor::Content::paintPageRow (juce::Graphics& g, const kelu::scene::Scene& scene)
{
    const auto accent = scene.accent();
    if (detailsShown)
    {
        text (g, "Click a value to type   /   Shift-drag for fine control", kelu::panel::cardHint.area(), 9.5f,
              muted.withAlpha (0.8f), J::centredLeft);
        if (const auto readout = reductionReadout())
        {
            text (g, readout->first, kelu::panel::readoutLabel.area(), 8.0f, muted, J::centredRight, 0.06f);
            text (g, kelu::scene::reductionText (readout->second), kelu::panel::readoutValue.area(), 11.0f, paper, J::centredRight);
        }
        return;
    }

    const bool bypassed = rawValue (kelu::param::bypass) > 0.5f;
    text (g, kelu::scene::statusWord (warmthPosition(), bypassed), kelu::panel::statusWord.area(), 9.0f,
          accent.withAlpha (bypassed ? 0.45f : 0.75f), J::centred, 0.16f);
    text (g, "TONE", kelu::panel::toneLabel.area(), 9.0f, muted, J::centred, 0.16f);

    if (std::abs (rawValue (kelu::param::lfoDepth)) > 1.0f || std::abs (rawValue (kelu::param::envDepth)) > 1.0f)
    {
        // The MOD badge breathes while a modulator moves the sound.
        const float pulse = 0.5f + 0.5f * std::sin (2.6f * (float) visualTime);
        g.setColour (accent.withAlpha (0.1f + 0.16f * pulse));
        const auto badge = kelu::panel::modBadge.area();
        g.fillRoundedRectangle (badge, 10.5f);
        g.setColour (accent.withAlpha (0.55f));
        g.drawRoundedRectangle (badge.reduced (0.5f), 10.0f, 0.7f);
        text (g, "MOD", badge, 8.0f, accent.withAlpha (0.85f), J::centred, 0.12f, true);
    }
    text (g, "DARK", kelu::panel::darkLabel.area(), 8.0f, muted.withAlpha (0.7f), J::centredRight, 0.06f);
    text (g, "AIR", kelu::panel::airLabel.area(), 8.0f, muted.withAlpha (0.7f), J::centredLeft, 0.06f);
}

void KeluAudioProcessorEditor::Content::paintBottomRow (juce::Graphics& g)
{
    text (g, mixText(), kelu::panel::mixValue.area(), 10.0f, paper.withAlpha (0.8f), J::centredLeft);
    text (g, outputText(), kelu::panel::outputValue.area(), 10.0f, paper.withAlpha (0.8f), J::centredLeft);

    text (g, impactText(), impactArea, impactSize, muted.withAlpha (0.75f), J::centredLeft, 0.08f);

    drawMeter (g, kelu::panel::inputMeter, processor.meterValues.inputPeak.load(), meterHold[0], "IN");
    drawMeter (g, kelu::panel::outputMeter, processor.meterValues.outputPeak.load(), meterHold[1], "OUT");
}

juce::String KeluAudioProcessorEditor::Content::loudnessText (float value, const juce::String& unit)
{
    return kelu::scene::loudnessText (value, unit);
}

juce::String KeluAudioProcessorEditor::Content::mixText() const { return juce::String ((int) mixSlider.getValue()) + "%"; }

juce::String KeluAudioProcessorEditor::Content::outputText() const
{
    double out = outputSlider.getValue();
    if (std::abs (out) < 0.05)
        out = 0.0;
    return (out > 0.01 ? "+" : "") + juce::String (out, 1) + " dB";
}

juce::String KeluAudioProcessorEditor::Content::impactText() const { return "IMPACT " + loudnessText (smoothedLoudnessDiff, "LU"); }

void KeluAudioProcessorEditor::Content::drawMeter (juce::Graphics& g, kelu::panel::MeterPlace place, float level, float peak,
                                                   const juce::String& label)
{
    using M = kelu::panel::MeterPlace;
    constexpr float length = (float) M::barLength;
    const float x = (float) place.x, y = (float) place.y;
    const float bx = x + (float) M::barOffset;
    text (g, label, { x, y - 5.0f, (float) M::labelWidth, 12.0f }, 7.5f, muted.withAlpha (0.6f), J::centredLeft);
    g.setColour (paper.withAlpha (0.06f));
    g.fillRoundedRectangle ({ bx, y - 1.5f, length, 4.0f }, 2.0f);

    if (const float n = kelu::scene::meterPosition (level); n > 0.0f)
    {
        juce::ColourGradient fill (kelu::colours::sage.withAlpha (0.55f), bx, y, kelu::colours::amber.withAlpha (0.85f), bx + length, y, false);
        fill.addColour (0.75, kelu::colours::sage.withAlpha (0.75f));
        g.setGradientFill (fill);
        g.fillRoundedRectangle ({ bx, y - 1.5f, length * n, 4.0f }, 2.0f);
    }
    if (const float n = kelu::scene::meterPosition (peak); n > 0.0f)
    {
        // Amber from about -1 dBFS up.
        g.setColour (peak >= 0.89f ? kelu::colours::amber.withAlpha (0.8f) : paper.withAlpha (0.8f));
        g.fillRect (juce::Rectangle<float> (bx + length * n - 1.0f, y - 2.5f, 1.5f, 6.0f));
    }
    text (g, kelu::scene::peakText (peak), { bx + (float) M::peakOffset, y - 5.0f, (float) M::peakWidth, 12.0f }, 7.0f,
          muted.withAlpha (0.7f), J::centredRight);
}
