// The module scope's histories, frame, heading and accent. The group pictures draw into the
// plot area the frame leaves.
#include "ModuleScope.h"

#include "Look.h"
#include "PanelLayout.h"
#include "PanelScene.h"
#include "ScopeLayout.h"
#include "PluginProcessor.h"

namespace kelu
{

namespace
{
    // A level in dBFS for the histories, floored at -60.
    float historyDb (float linear) { return linear > 0.0f ? juce::jmax (20.0f * std::log10 (linear), -60.0f) : -60.0f; }

    // Shifts every value one place towards the front, dropping the oldest, and puts the new one
    // last. The ranges overlap, which std::move allows because the destination begins before the
    // source. Nothing is allocated.
    template <size_t N>
    void push (std::array<float, N>& history, float value)
    {
        std::move (history.begin() + 1, history.end(), history.begin());
        history.back() = value;
    }
} // namespace

// The parameters are taken once here so that a paint arriving before the first tick has real
// settings to draw. Mouse clicks pass through to whatever lies beneath the scope.
ModuleScope::ModuleScope (KeluAudioProcessor& p) : processor (p)
{
    setName ("Module scope");
    setInterceptsMouseClicks (false, false);
    takeParameters();
}

void ModuleScope::takeParameters() { shown = processor.parameters(); }

ModuleScope::~ModuleScope() = default;

// Splits the table's "|"-separated choices on each call. With three items, index 7 gives the last
// and -1 the first.
juce::String ModuleScope::itemName (param::Index choice, int index)
{
    const auto items = juce::StringArray::fromTokens (parameterTable[(size_t) choice].choices, "|", "");
    return items[juce::jlimit (0, items.size() - 1, index)];
}

// The order is that of the group numbers in paintScope's switch. A new group needs an entry here
// as well as a case there: an entry left out would be a null pointer.
juce::String ModuleScope::heading (int g)
{
    static constexpr std::array<const char*, panel::numGroups> headings {
        "SATURATION / TONE SHAPING", "COMPRESSOR", "3-BAND UPWARD + DOWNWARD", "DYNAMIC RESONANCE SUPPRESSION / AIR",
        "STEREO WIDTH / WOW & FLUTTER / HISS / CEILING", "LFO / ENVELOPE / DRIVE FOCUS"
    };
    return headings[(size_t) panel::clampGroup (g)];
}

juce::Colour ModuleScope::accentColour() const
{
    // The panel's accent, from the same parameters.
    scene::Scene s;
    s.palette = (int) processor.rawValue (param::palette);
    s.character = (int) processor.rawValue (param::character);
    // Bypass counts as no warmth, so the accent falls back to its unwarmed colour while the knob's
    // own value stays as it is.
    const bool bypassed = processor.rawValue (param::bypass) > 0.5f;
    s.warmth = bypassed ? 0.0f : juce::jlimit (0.0f, 1.0f, processor.rawValue (param::warmth) * 0.01f);
    return s.accent();
}

// The group and the time are read here for the comparison, so setGroup and setTime have to come
// before the tick to count in it. When it returns true, repaintChanged is to follow before the
// next tick replaces the changed area.
bool ModuleScope::tick()
{
    takeParameters();
    const auto& v = processor.visualData;
    const float input = historyDb (v.inputPeak.load());
    const float envelope = v.envelope.load();
    const float output = historyDb (v.outputPeak.load());
    const float reduction = v.compReductionDb.load();

    // The first tick, and the one after forgetHistory, fills the whole history with the present
    // values, so the curves start flat. Left at their initial zeros, the level histories would
    // read as 0 dB, which is full scale.
    if (! historyPrimed)
    {
        inputHistoryDb.fill (input);
        envelopeHistory.fill (envelope);
        outputHistoryDb.fill (output);
        reductionHistoryDb.fill (reduction);
        historyPrimed = true;
    }
    else
    {
        push (inputHistoryDb, input);
        push (envelopeHistory, envelope);
        push (outputHistoryDb, output);
        push (reductionHistoryDb, reduction);
    }

    // Each tick closes 35 % of the gap: a step from 0 to -10 dB shows -3.5, then -5.775. The speed
    // therefore depends on the tick rate. Forgetting the history does not reset these gains.
    for (size_t i = 0; i < smoothedBandGainDb.size(); ++i)
        if (const float gain = v.bandGainDb[i].load(); std::isfinite (gain)) // one bad value must not stay
            smoothedBandGainDb[i] += (gain - smoothedBandGainDb[i]) * 0.35f;

    // Last tick's values become the "before" lists and the older lists are refilled, so their
    // storage is reused. The swap has to come before the collecting. On the first tick the
    // "before" lists are empty, which counts as a change and paints the whole scope.
    std::swap (settingsFrom, settingsBefore);
    std::swap (liveFrom, liveBefore);
    collectSettings (settingsFrom);
    collectLive (liveFrom);
    const bool settingsMoved = settingsFrom != settingsBefore, liveMoved = liveFrom != liveBefore;
    changed.clear();
    // The settings are tested first because their area, the whole scope, includes any live area.
    // The time is part of the live data, so a still picture needs a still time as well as
    // unchanged audio values.
    if (settingsMoved)
        changed = getLocalBounds();
    else if (liveMoved)
        changed = liveArea();
    return settingsMoved || liveMoved;
}

// Uses the areas the last tick stored; after a tick without changes the list is empty and nothing
// is repainted.
void ModuleScope::repaintChanged()
{
    for (const auto& area : changed)
        repaint (area);
}

juce::RectangleList<int> ModuleScope::liveArea() const
{
    const auto bounds = getLocalBounds();
    const auto plot = panel::scopeplot::plotArea (outline (bounds.toFloat()));
    // The name before :: is looked up among namespaces and types only, so group::stereo does not
    // refer to the member `group`. The plot is widened by liveReach for what is drawn past its
    // edge, rounded outwards to whole pixels and cut to the scope.
    if (group == group::stereo) // live inside its plot alone: the heading row above it stands
        return plot.expanded (panel::scopeplot::liveReach).getSmallestIntegerContainer().getIntersection (bounds);
    if (group != 0)
        return bounds;
    // Each reaching the scope's right end: the renderer rounds a shape cut by the right end of
    // what it repaints a little differently there, and nothing is cut there but the scope.
    juce::RectangleList<int> areas;
    const auto [riders, focus] = driveLiveArea (plot);
    // The two areas stay separate so that the picture between them is not repainted with them.
    for (const auto& area : { riders, focus })
        areas.addWithoutMerging (area.getSmallestIntegerContainer().withRight (bounds.getRight()).getIntersection (bounds));
    return areas;
}

// Every input of the pictures, in two parts: what the user sets (the group and every
// parameter), and the live data (the animation time, the histories and every value of the
// visual data). A picture that reads something new must add it here.
void ModuleScope::collectSettings (std::vector<double>& out) const
{
    // Clearing keeps the capacity, so refilling with the same number of values does not allocate.
    // Every parameter is included, so a change to one the current picture doesn't show still
    // repaints it.
    out.clear();
    out.push_back (group);
    for (const auto* parameter : processor.getParameters())
        out.push_back (parameter->getValue());
}

void ModuleScope::collectLive (std::vector<double>& out) const
{
    out.clear();
    out.push_back (time);
    for (const auto* history : { &inputHistoryDb, &envelopeHistory, &outputHistoryDb, &reductionHistoryDb })
        out.insert (out.end(), history->begin(), history->end());
    out.insert (out.end(), smoothedBandGainDb.begin(), smoothedBandGainDb.end());

    const auto& v = processor.visualData;
    for (const auto* value : { &v.compLevelDb, &v.compReductionDb, &v.inputPeak, &v.outputPeak, &v.lfoValue, &v.lfoPhase,
                               &v.envelope, &v.transient, &v.focusWeight, &v.volumeModDb })
        out.push_back (value->load());
    // The arrays decay to pointers here and lose their lengths, so each count is written by hand
    // and has to match its array's declaration in VisualData.
    for (const auto& [values, count] : { std::pair { v.bandLevelDb, 3 }, { v.bandGainDb, 3 }, { v.resCutDb, 5 }, { v.resFreqHz, 5 }, { v.scopeLeft, VisualData::ringSize }, { v.scopeRight, VisualData::ringSize } })
        for (int i = 0; i < count; ++i)
            out.push_back (values[i].load());
    // The position matters apart from the samples: under a constant signal the rings can hold the
    // same values while the position moves on.
    out.push_back (v.scopeWritePos.load (std::memory_order_acquire));
}

void ModuleScope::paint (juce::Graphics& g)
{
    // The pointer cast gives null for a look of another class, and the text scale already in force
    // is then kept; a reference cast would throw.
    const auto* look = dynamic_cast<const KeluLook*> (&getLookAndFeel());
    const ScopedPaintTextScale scale (look != nullptr ? look->textScale() : paintTextScale);
    paintScope (g);
}

void ModuleScope::paintScope (juce::Graphics& g)
{
    namespace at = panel::scopeplot;
    const auto b = getLocalBounds().toFloat();
    const auto box = outline (b);

    // The frame goes down first, under the heading and picture. Without it the layout stays the
    // same, since the box comes from outline either way.
    if (drawsFrame)
        paintFrame (g, b);

    // Both texts share the width between the side margins, the second starting where the first
    // ends. The two shares may add up to 1 at most, or the warmth text would run into the right
    // margin.
    const float inner = box.getWidth() - 2.0f * at::headingSide;
    text (g, heading (group), { box.getX() + at::headingSide, box.getY() + at::headingTop, at::headingShare * inner, at::headingHeight }, 8.5f,
          colours::muted, juce::Justification::centredLeft, 0.14f);
    const auto warmth = juce::roundToInt (processor.rawValue (param::warmth));
    const auto accent = accentColour();
    text (g, "WARMTH  " + juce::String (warmth) + "%",
          { box.getX() + at::headingSide + at::headingShare * inner, box.getY() + at::headingTop, at::warmthShare * inner, at::headingHeight },
          9.0f, accent.withAlpha (0.85f), juce::Justification::centredRight, 0.1f);

    const auto plot = at::plotArea (box);
    switch (group)
    {
        case 0: drawDrive (g, plot, accent); break;
        case 1: drawComp (g, plot, accent); break;
        case 2: drawMultiband (g, plot, accent); break;
        case 3: drawClarity (g, plot, accent); break;
        case 4: drawStereo (g, plot, accent); break;
        default: drawMod (g, plot, accent); break; // group 5; also any group out of range, which the heading clamps
    }
}

// The one source of the frame's position for paintFrame, paintScope and liveArea, so the painted
// plot and the repainted area agree. Bounds smaller than twice the inset give a size of 0 and not
// a negative one.
juce::Rectangle<float> ModuleScope::outline (juce::Rectangle<float> b)
{
    namespace at = panel::scopeplot;
    return { b.getX() + at::frameInset, b.getY() + at::frameInset, juce::jmax (b.getWidth() - 2.0f * at::frameInset, 0.0f),
             juce::jmax (b.getHeight() - 2.0f * at::frameInset, 0.0f) };
}

void ModuleScope::paintFrame (juce::Graphics& g, juce::Rectangle<float> b)
{
    namespace at = panel::scopeplot;
    const auto box = outline (b);
    g.setColour (colours::paper.withAlpha (0.025f));
    g.fillRoundedRectangle (box, at::frameCorner);
    // withAlpha replaces the ff alpha in the constants, so both ends stay translucent and the
    // background shows through. The later outline stroke is centred on the box, so half its width
    // falls outside, in the margin frameInset leaves.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0d1712).withAlpha (0.55f), box.getTopLeft(),
                                             juce::Colour (0xff08100c).withAlpha (0.85f), box.getBottomRight(), false));
    g.fillRoundedRectangle (box, at::frameCorner);
    g.setColour (colours::paper.withAlpha (0.06f));
    g.drawRoundedRectangle (box, at::frameCorner, at::frameStroke);
}

} // namespace kelu
