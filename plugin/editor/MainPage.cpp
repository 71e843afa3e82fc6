// The MAIN page: its controls, their actions and the row painted under the knob.
#include "MainPage.h"

#include "Look.h"
#include "PanelScene.h"
#include "PluginProcessor.h"

namespace kelu
{

namespace
{
    using J = juce::Justification;
}

MainPage::MainPage (KeluAudioProcessor& p) : processor (p), controls (p)
{
    setInterceptsMouseClicks (false, true);
    controls.addSlider (*this, warmthSlider, panel::warmth);
    controls.addSlider (*this, toneSlider, panel::tone);
    // The knob turns through 270 degrees, from -135 to +135 about 12 o'clock, stopping at both
    // ends; a full sweep takes 260 pixels of vertical drag. The framework takes angles from 0
    // to 4 pi only: -135 degrees is 5 pi / 4, and +135 degrees one turn later is 11 pi / 4.
    constexpr float pi = juce::MathConstants<float>::pi;
    warmthSlider.setRotaryParameters (1.25f * pi, 2.75f * pi, true);
    warmthSlider.setMouseDragSensitivity (260);

    for (int i = 0; i < 3; ++i)
    {
        controls.addButton (*this, characterButtons[(size_t) i], panel::characters[(size_t) i]);
        characterButtons[(size_t) i].setClickingTogglesState (false);
        characterButtons[(size_t) i].onClick = [this, i] {
            controls.setWithGesture (param::character, (float) i);
            refresh();
        };
    }
}

void MainPage::resized()
{
    warmthSlider.setBounds (panel::warmth.bounds.rect());
    toneSlider.setBounds (panel::tone.bounds.rect());
    for (size_t i = 0; i < 3; ++i)
        characterButtons[i].setBounds (panel::characters[i].bounds.rect());
}

void MainPage::refresh()
{
    const int character = (int) processor.rawValue (param::character);
    for (int i = 0; i < 3; ++i)
        characterButtons[(size_t) i].setToggleState (i == character, juce::dontSendNotification);
}

void MainPage::setTime (double t) { time = t; }

void MainPage::paletteChanged() { warmthSlider.repaint(); }

float MainPage::warmthPosition() const
{
    // In single precision, as the status word's thresholds are: 40 gives 0.39999998.
    return (float) warmthSlider.getValue() * 0.01f;
}

juce::Colour MainPage::accentColour() const
{
    // The accent the background's scene takes: the palette's, warmed by the Warmth.
    scene::Scene s;
    s.palette = (int) processor.rawValue (param::palette);
    s.character = (int) processor.rawValue (param::character);
    s.warmth = bypassed() ? 0.0f : warmthPosition();
    return s.accent();
}

bool MainPage::bypassed() const { return processor.rawValue (param::bypass) > 0.5f; }

bool MainPage::modulated() const
{
    return std::abs (processor.rawValue (param::lfoDepth)) > 1.0f || std::abs (processor.rawValue (param::envDepth)) > 1.0f;
}

void MainPage::paint (juce::Graphics& g)
{
    using colours::muted;
    const auto& look = dynamic_cast<const KeluLook&> (getLookAndFeel());
    const ScopedPaintTextScale textScale (look.textScale());
    const auto accent = accentColour();

    const bool off = bypassed();
    text (g, scene::statusWord (warmthPosition(), off), panel::statusWord.area(), 9.0f, accent.withAlpha (off ? 0.45f : 0.75f),
          J::centred, 0.16f);
    text (g, "TONE", panel::toneLabel.area(), 9.0f, muted, J::centred, 0.16f);

    if (modulated())
    {
        // The MOD badge breathes while a modulator moves the sound.
        const float pulse = 0.5f + 0.5f * std::sin (2.6f * (float) time);
        g.setColour (accent.withAlpha (0.1f + 0.16f * pulse));
        const auto badge = panel::modBadge.area();
        g.fillRoundedRectangle (badge, 10.5f);
        g.setColour (accent.withAlpha (0.55f));
        g.drawRoundedRectangle (badge.reduced (0.5f), 10.0f, 0.7f);
        text (g, "MOD", badge, 8.0f, accent.withAlpha (0.85f), J::centred, 0.12f, true);
    }
    text (g, "DARK", panel::darkLabel.area(), 8.0f, muted.withAlpha (0.7f), J::centredRight, 0.06f);
    text (g, "AIR", panel::airLabel.area(), 8.0f, muted.withAlpha (0.7f), J::centredLeft, 0.06f);
}

void MainPage::addShownParts (std::vector<ShownPart>& parts) const
{
    const bool off = bypassed();
    parts.push_back ({ panel::statusWord.area(), scene::statusWord (warmthPosition(), off), { off ? 1.0f : 0.0f } });
    const bool mod = modulated();
    parts.push_back ({ panel::modBadge.area(), {}, { mod ? 1.0f : 0.0f, mod ? std::sin (2.6f * (float) time) : 0.0f } });
}

} // namespace kelu
