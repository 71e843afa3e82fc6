// The panel's texts as a reader meets them: on MAIN and every group, at every text scale the
// settings reach and at the parameter values that move and widen the scopes' labels most, no
// two texts' ink overlaps and no line bright enough to strike through a text crosses one.
#include <gtest/gtest.h>

#include "Content.h"
#include "PluginProcessor.h"
#include "support/EditorFixture.h"

namespace
{

using Content = KeluAudioProcessorEditor::Content;

// A software renderer that keeps its own copy of the transform, so what is drawn through it can
// be placed in the units of the component it paints from.
class TrackingContext : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void setOrigin (juce::Point<int> o) override
    {
        current = juce::AffineTransform::translation ((float) o.x, (float) o.y).followedBy (current);
        LowLevelGraphicsSoftwareRenderer::setOrigin (o);
    }
    void addTransform (const juce::AffineTransform& t) override
    {
        current = t.followedBy (current);
        LowLevelGraphicsSoftwareRenderer::addTransform (t);
    }
    void saveState() override
    {
        saved.push_back (current);
        LowLevelGraphicsSoftwareRenderer::saveState();
    }
    void restoreState() override
    {
        if (! saved.empty())
        {
            current = saved.back();
            saved.pop_back();
        }
        LowLevelGraphicsSoftwareRenderer::restoreState();
    }
    void beginTransparencyLayer (float opacity) override
    {
        saved.push_back (current);
        LowLevelGraphicsSoftwareRenderer::beginTransparencyLayer (opacity);
    }
    void endTransparencyLayer() override
    {
        if (! saved.empty())
        {
            current = saved.back();
            saved.pop_back();
        }
        LowLevelGraphicsSoftwareRenderer::endTransparencyLayer();
    }

    juce::AffineTransform current;

private:
    std::vector<juce::AffineTransform> saved;
};

// Every text's ink and every line, in layout units.
struct Recording : kelu::PaintObserver
{
    struct Text
    {
        juce::String string;
        juce::Rectangle<float> ink;
    };
    struct Line
    {
        juce::Line<float> line;
        float width;
        juce::Colour colour;
    };

    juce::AffineTransform transformOf (juce::Graphics& g)
    {
        auto* context = dynamic_cast<TrackingContext*> (&g.getInternalContext());
        if (context == nullptr)
            ++untracked; // drawn into some other image: a cache the observer did not bypass
        return context != nullptr ? context->current : juce::AffineTransform();
    }
    void textDrawn (juce::Graphics& g, const juce::String& string, juce::Rectangle<float> ink) override
    {
        if (! ink.isEmpty())
            texts.push_back ({ string, ink.transformedBy (transformOf (g)) });
    }
    void lineDrawn (juce::Graphics& g, juce::Line<float> line, float width, juce::Colour colour) override
    {
        const auto t = transformOf (g);
        lines.push_back ({ { line.getStart().transformedBy (t), line.getEnd().transformedBy (t) }, width * std::sqrt (std::abs (t.getDeterminant())), colour });
    }

    std::vector<Text> texts;
    std::vector<Line> lines;
    int untracked = 0;
};

// Whether a line of a width passes through a box (sampled every quarter unit along it).
bool crosses (const Recording::Line& l, juce::Rectangle<float> box)
{
    const auto area = box.expanded (l.width / 2.0f);
    const int steps = juce::jmax (1, (int) std::ceil (l.line.getLength() * 4.0f));
    for (int i = 0; i <= steps; ++i)
        if (area.contains (l.line.getPointAlongLineProportionally ((float) i / (float) steps)))
            return true;
    return false;
}

// A line at least this opaque strikes through a text; fainter ones are grid and zero lines, a
// backdrop that scale labels may sit on.
constexpr float strikingAlpha = 0.12f;
// Texts closer than this read as one.
constexpr float minimumGap = 1.0f;

struct Case
{
    int page; // 0 MAIN, 1 + group
    std::vector<std::pair<const char*, float>> values;
    std::array<float, 3> bandGainDb {};
};

// The values that move the scopes' markers across their labels and make their texts widest.
std::vector<Case> cases()
{
    std::vector<Case> list {
        { 0, {} },
        { 0, { { "warmth", 100.0f }, { "character", 2.0f } } },
        { 1, {} },
        { 1, { { "drive", 100.0f }, { "driveFocus", -100.0f } } },
        { 1, { { "driveFocus", 100.0f } } },
        { 3, {}, { -18.0f, -18.0f, -18.0f } },
        { 3, {}, { 18.0f, 18.0f, 18.0f } },
        { 5, { { "width", 150.0f }, { "ceiling", -6.0f }, { "noise", 100.0f } } },
        { 5, { { "width", 0.0f }, { "ceiling", 0.0f } } },
        { 6, { { "lfoDepth", -100.0f }, { "lfoTarget", 5.0f }, { "lfoShape", 1.0f }, { "lfoRate", 7.0f }, { "envDepth", -100.0f }, { "envTarget", 5.0f }, { "envAttack", 200.0f }, { "envRelease", 1000.0f } } },
        { 6, { { "lfoShape", 3.0f }, { "lfoRate", 6.0f }, { "envAttack", 200.0f }, { "envRelease", 1000.0f } } },
    };
    for (const float threshold : { -48.0f, -42.0f, -36.0f, -30.0f, -18.0f, -6.0f, 0.0f })
        list.push_back ({ 2, { { "threshold", threshold } } });
    for (float sensitivity = 0.0f; sensitivity <= 100.0f; sensitivity += 5.0f)
    {
        // The resonance line from 0 down to -12 dB; the envelope's from the bottom to the top.
        list.push_back ({ 4, { { "resSensitivity", sensitivity }, { "resMaxCut", 12.0f } } });
        list.push_back ({ 6, { { "envSensitivity", sensitivity }, { "envAttack", 200.0f }, { "envRelease", 1000.0f } } });
    }
    for (const float focus : { 600.0f, 10000.0f })
        list.push_back ({ 4, { { "resSensitivity", 100.0f }, { "resMaxCut", 12.0f }, { "resFocus", focus } } });
    return list;
}

class TextLayout : public kelu::test::EditorFixture
{
protected:
    // The content painted once with every text and line recorded.
    Recording record()
    {
        auto& content = editor->getContent();
        juce::Image image (juce::Image::RGB, content.getWidth(), content.getHeight(), true);
        TrackingContext context (image);
        juce::Graphics g (context);
        Recording recording;
        kelu::paintObserver = &recording;
        content.paintEntireComponent (g, true);
        kelu::paintObserver = nullptr;
        return recording;
    }
};

juce::String describe (const Recording::Text& t)
{
    return "\"" + t.string + "\" " + t.ink.toString();
}

TEST_F (TextLayout, NoTextOverlapsAnotherOrIsCrossedByALine)
{
    auto& content = editor->getContent();
    const auto defaults = processor.captureSound();
    int failures = 0;
    for (const auto& c : cases())
    {
        processor.applySound (defaults);
        for (const auto& [id, value] : c.values)
            set (id, value);
        editor->showDetails (c.page > 0);
        editor->setDetailsGroup (juce::jmax (c.page - 1, 0));
        for (size_t band = 0; band < 3; ++band)
            processor.visualData.bandGainDb[band] = c.bandGainDb[band];
        for (int tick = 0; tick < 80; ++tick) // the scope's bands follow the engine's by 0.35 a tick
            content.refresh();

        for (const float scale : { 0.8f, 0.9f, 1.0f, 1.15f, 1.3f, 1.5f, 1.7f }) // with the reverse link: 0.8 to 1.7
        {
            content.setTextScale (scale);
            const auto r = record();
            ASSERT_EQ (r.untracked, 0);
            ASSERT_GT (r.texts.size(), 10u);
            juce::String where = "page " + juce::String (c.page) + ", text scale " + juce::String (scale);
            for (const auto& [id, value] : c.values)
                where << ", " << id << " " << value;

            for (size_t i = 0; i < r.texts.size(); ++i)
            {
                const auto& a = r.texts[i];
                for (size_t j = i + 1; j < r.texts.size(); ++j)
                {
                    const auto& b = r.texts[j];
                    if (a.ink.expanded (minimumGap / 2.0f).intersects (b.ink.expanded (minimumGap / 2.0f)) && failures++ < 40)
                        ADD_FAILURE() << describe (a) << " overlaps " << describe (b) << " (" << where << ")";
                }
                for (const auto& l : r.lines)
                    if (l.colour.getFloatAlpha() >= strikingAlpha && crosses (l, a.ink) && failures++ < 40)
                        ADD_FAILURE() << "a line " << l.line.getStart().toString() << " to " << l.line.getEnd().toString()
                                      << " crosses " << describe (a) << " (" << where << ")";
            }
        }
    }
}

} // namespace
