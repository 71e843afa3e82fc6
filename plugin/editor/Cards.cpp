// The cards of the advanced page: group lists, set-up, value texts, typed values and painting.
#include "Cards.h"

#include "KeluDSP.h"
#include "Look.h"
#include "PanelLayout.h"
#include "PluginProcessor.h"

namespace kelu
{

namespace
{
    juce::String str (const char* s) { return juce::String::fromUTF8 (s != nullptr ? s : ""); }

    const ParameterDef& rowOf (param::Index card) { return parameterTable[card]; }

    // The Drive and Mod groups show their cards in an order of their own; the other groups show
    // their detail rows in the table's order.
    constexpr param::Index driveCards[] = { param::drive, param::driveFocus, param::lowGain, param::midGain, param::midFreq, param::highGain };
    constexpr param::Index modCards[] = { param::lfoShape, param::lfoRate, param::lfoTarget, param::lfoDepth, param::envDepth,
                                          param::envTarget, param::envAttack, param::envRelease, param::envSensitivity };

    // Every listed card is an advanced-page parameter of its group.
    template <size_t N>
    constexpr bool cardsBelongTo (const param::Index (&cards)[N], int group) noexcept
    {
        for (const auto k : cards)
            if (parameterTable[k].section == Section::main || parameterTable[k].group != group)
                return false;
        return true;
    }
    static_assert (cardsBelongTo (driveCards, group::drive) && cardsBelongTo (modCards, group::mod));

    // A number without fixed decimals or trailing zeros; parameter values move in steps of
    // 0.01, so two places hold every value without the float noise of a longer form.
    juce::String generalNumber (double v)
    {
        auto s = juce::String (v, 2);
        if (s.containsChar ('.'))
            s = s.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
        return s == "-0" ? juce::String ("0") : s;
    }

    float lookTextScale (const juce::Component& c, float otherwise)
    {
        if (auto* look = dynamic_cast<const KeluLook*> (&c.getLookAndFeel()))
            return look->textScale();
        return otherwise;
    }
} // namespace

std::vector<param::Index> cardsForGroup (int group)
{
    switch (group)
    {
        case group::drive: return { std::begin (driveCards), std::end (driveCards) };
        case group::comp:
        case group::multiband:
        case group::clarity:
        case group::stereo:
        {
            std::vector<param::Index> cards;
            for (const auto& row : parameterTable)
                if (row.section == Section::detail && row.group == group)
                    cards.push_back (row.index);
            return cards;
        }
        case group::mod: return { std::begin (modCards), std::end (modCards) };
        default: return {};
    }
}

bool isChoiceCard (param::Index card)
{
    return rowOf (card).kind == Kind::choice;
}

juce::String cardValueText (double v, const juce::String& unit, bool signedPercent)
{
    if (unit == "Hz" && v >= 1000.0)
        return juce::String (v / 1000.0, v < 10000.0 ? 2 : 1) + " kHz";

    const int places = (unit == "dB" || unit == ":1" || (unit == "ms" && v < 10.0)) ? 1 : 0;
    if (std::abs (v) < 0.05)
        v = 0.0; // never "-0.0"
    const auto number = places > 0 ? juce::String (v, places) : generalNumber (v);
    const auto gap = (unit == "%" || unit == ":1" || unit.isEmpty()) ? "" : " ";
    return (signedPercent && v > 0.05 ? "+" : "") + number + gap + unit;
}

std::optional<double> parseCardValue (const juce::String& typed, const juce::String& unit)
{
    auto t = typed.trim();
    // A comma between a whole number that does not start with 0 and exactly three digits groups
    // thousands ("1,200 Hz"); any other comma is a decimal point, as many keyboards type it
    // ("4,5 dB", "0,125").
    const int comma = t.indexOfChar (',');
    if (comma >= 0)
    {
        const auto whole = t.substring (0, comma).trimCharactersAtStart ("+-");
        const auto after = t.substring (comma + 1);
        const bool thousands = after.initialSectionContainingOnly ("0123456789").length() == 3 && whole.isNotEmpty()
                               && whole.containsOnly ("0123456789") && ! whole.startsWithChar ('0');
        t = thousands ? t.removeCharacters (",") : t.replaceCharacter (',', '.');
    }
    // A number must start the text, after one sign at most; otherwise the value stays.
    const auto digits = t.startsWithChar ('-') || t.startsWithChar ('+') ? t.substring (1) : t;
    const bool number = juce::CharacterFunctions::isDigit (digits[0])
                        || (digits[0] == '.' && juce::CharacterFunctions::isDigit (digits[1]));
    if (! number)
        return std::nullopt;
    double v = t.getDoubleValue();
    if (unit == "Hz" && t.containsAnyOf ("kK"))
        v *= 1000.0;
    if (! std::isfinite (v))
        return std::nullopt;
    return v;
}

DetailControl::DetailControl (param::Index card) : parameter (card)
{
    const auto& row = rowOf (card);
    id = str (row.id);
    name = str (row.name);
    unit = str (row.unit);
    defaultValue = row.defaultValue;
    // A bipolar percentage of the extra rows reads with its sign ("+25%").
    signedPercent = row.section == Section::extra && unit == "%" && row.min < 0.0f;
    punchTailCaption = card == param::driveFocus;
}

DetailControl::~DetailControl()
{
    attachment.reset();
}

void DetailControl::setup (KeluAudioProcessor& processor)
{
    setName (id + " detail card");
    slider.setName (id + " detail");
    slider.setComponentID (id);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 80, 23);

    slider.setColour (juce::Slider::textBoxTextColourId, colours::paper);
    slider.setColour (juce::Slider::textBoxBackgroundColourId, colours::paper.withAlpha (0.035f));
    slider.setColour (juce::Slider::textBoxOutlineColourId, colours::paper.withAlpha (0.075f));
    slider.setColour (juce::Slider::textBoxHighlightColourId, colours::sage.withAlpha (0.25f));

    // A full sweep is a 350-pixel drag; Shift switches to slow, velocity-scaled fine control.
    slider.setMouseDragSensitivity (350);
    slider.setVelocityModeParameters (0.45, 1, 0.0, true, juce::ModifierKeys::shiftModifier);
    slider.setDoubleClickReturnValue (true, defaultValue);
    slider.setWantsKeyboardFocus (true);

    // With the parameter tree's undo manager, as the panel's controls bind: a drag's changes join
    // the processor's current undo step.
    attachment = std::make_unique<juce::SliderParameterAttachment> (processor.parameter (parameter), slider, processor.apvts.undoManager);

    slider.textFromValueFunction = [this] (double v) { return cardValueText (v, unit, signedPercent); };
    slider.valueFromTextFunction = [this] (const juce::String& t) { return parseCardValue (t, unit).value_or (slider.getValue()); };
    slider.setTooltip (name + ": click the value to type. Hold Shift while dragging for fine control. Double-click resets this control.");
    slider.updateText();
    addAndMakeVisible (slider);
}

void DetailControl::setValueBoxWidth (int width)
{
    if (slider.getTextBoxWidth() == width)
        return;
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, width, 23);
    slider.updateText();
}

void DetailControl::resized()
{
    slider.setBounds (panel::cardControlBounds (getWidth()));
}

void DetailControl::paint (juce::Graphics& g)
{
    paintCard (g, *this, name, punchTailCaption);
}

ChoiceControl::ChoiceControl (param::Index card, KeluAudioProcessor& processor)
{
    const auto& row = rowOf (card);
    const auto id = str (row.id);
    name = str (row.name);

    setName (id + " choice card");
    box.setName (id);
    box.setComponentID (id);
    box.addItemList (juce::StringArray::fromTokens (str (row.choices), "|", ""), 1);
    box.setSelectedItemIndex ((int) row.defaultValue, juce::dontSendNotification);
    box.setColour (juce::ComboBox::textColourId, colours::paper.withAlpha (0.9f));
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    box.setTooltip (name + ": choose from the popup list.");
    box.setWantsKeyboardFocus (true);
    attachment = std::make_unique<juce::ComboBoxParameterAttachment> (processor.parameter (card), box, processor.apvts.undoManager);
    addAndMakeVisible (box);
}

ChoiceControl::~ChoiceControl()
{
    attachment.reset();
}

void ChoiceControl::resized()
{
    box.setBounds (panel::cardControlBounds (getWidth()));
}

void ChoiceControl::paint (juce::Graphics& g)
{
    paintCard (g, *this, name, false);
}

void paintCard (juce::Graphics& g, juce::Component& card, const juce::String& title, bool punchTailCaption)
{
    const ScopedPaintTextScale scale (lookTextScale (card, 1.0f));
    const auto b = card.getLocalBounds().toFloat();
    const juce::Rectangle<float> inset (b.getX() + 0.5f, b.getY() + 0.5f, juce::jmax (b.getWidth() - 1.0f, 0.0f),
                                        juce::jmax (b.getHeight() - 1.0f, 0.0f));
    g.setColour (colours::paper.withAlpha (0.018f));
    g.fillRoundedRectangle (inset, 12.0f);
    g.setColour (colours::paper.withAlpha (0.055f));
    g.drawRoundedRectangle (inset, 12.0f, 0.6f);

    const float w = b.getWidth();
    text (g, title, { 14.0f, 6.0f, w - 28.0f, 20.0f }, 11.5f, colours::muted.brighter (0.2f), juce::Justification::centredLeft);

    if (! punchTailCaption)
        return;
    // The caption shows which way the bipolar slider leans, when it fits beside the title.
    const auto caption = juce::String::fromUTF8 ("PUNCH \xe2\x97\x82 \xe2\x96\xb8 TAIL");
    const float s = paintTextScale;
    const float needed = font (11.5f * s).getStringWidthFloat (title) + font (8.0f * s, false, 0.08f).getStringWidthFloat (caption);
    if (w - 28.0f >= needed)
        text (g, caption, { 14.0f, 7.0f, w - 28.0f, 18.0f }, 8.0f, colours::paper.withAlpha (0.45f),
              juce::Justification::centredRight, 0.08f);
}

} // namespace kelu
