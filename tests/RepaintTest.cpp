// What a tick repaints: nothing while nothing moves; while audio plays, what it repaints
// brings the window's picture up to date, however little that is; and the images the panel
// keeps (the background layers, the controls drawn once) paint what painting straight through
// paints.
#include <gtest/gtest.h>

#include "Content.h"
#include "PluginProcessor.h"
#include "hosting/DemoMaterial.h"
#include "hosting/RepaintRecorder.h"

namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

struct Page
{
    bool advanced;
    int group;
};
constexpr Page pages[] = { { false, 0 }, { true, 0 }, { true, 1 }, { true, 2 }, { true, 3 }, { true, 4 }, { true, 5 } };

std::string describe (const Page& page, float scale)
{
    return (page.advanced ? "advanced group " + std::to_string (page.group) : std::string ("main")) + " at " + std::to_string (scale);
}

// How far a pixel of `a` lies outside the range of `b`'s pixels within `reach` of its place,
// in the largest of its channels: with `reach` 0 the plain difference. With `reach` 1, a
// picture drawn up to a pixel away, or between two whole pixels, reads as the same.
int outside (const juce::Image::BitmapData& a, const juce::Image::BitmapData& b, int x, int y, int reach)
{
    const auto p = a.getPixelColour (x, y);
    const std::array<int, 3> v { p.getRed(), p.getGreen(), p.getBlue() };
    std::array<int, 3> lo { 255, 255, 255 }, hi { 0, 0, 0 };
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (juce::isPositiveAndBelow (x + dx, b.width) && juce::isPositiveAndBelow (y + dy, b.height))
            {
                const auto q = b.getPixelColour (x + dx, y + dy);
                const std::array<int, 3> w { q.getRed(), q.getGreen(), q.getBlue() };
                for (size_t c = 0; c < 3; ++c)
                {
                    lo[c] = juce::jmin (lo[c], w[c]);
                    hi[c] = juce::jmax (hi[c], w[c]);
                }
            }
    int d = 0;
    for (size_t c = 0; c < 3; ++c)
        d = juce::jmax (d, v[c] - hi[c], lo[c] - v[c]);
    return d;
}

// The largest difference of one channel between two pictures, and how many pixels differ.
std::pair<int, int> difference (const juce::Image& a, const juce::Image& b)
{
    int largest = 0, count = 0;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const int d = outside (da, db, x, y, 0);
            largest = juce::jmax (largest, d);
            count += d > 0 ? 1 : 0;
        }
    return { largest, count };
}

// An editor in a window that records its repaints, on a clock the test advances a tick at a time.
class Repaint : public ::testing::Test
{
protected:
    void open (const Page& page, float scale, bool motion)
    {
        processor = std::make_unique<KeluAudioProcessor> (settingsFile);
        processor->setPlayConfigDetails (2, 2, sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
        set ("motion", motion ? 1.0f : 0.0f);
        set ("motionAmount", 100.0f);
        editor = std::make_unique<KeluAudioProcessorEditor> (*processor, [this] { return nowMs; });
        editor->stopTimer();
        editor->applyUiScale ({ scale, 1.0f, false }, false);
        editor->showDetails (page.advanced);
        editor->setDetailsGroup (page.group);
        window = std::make_unique<kelu::hosting::RepaintRecorder> (*editor);
        shown = juce::Image (juce::Image::RGB, window->getWidth(), window->getHeight(), true);
    }
    void close()
    {
        window.reset();
        editor.reset();
        processor.reset();
    }

    void set (const char* id, float value)
    {
        auto* p = processor->apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // One tick of the timer, the window painting what it asked for into `shown`; returns the
    // share of the window asked for.
    double tick (bool play)
    {
        if (play)
            for (int i = 0; i < 4; ++i)
            {
                for (int ch = 0; ch < 2; ++ch)
                    block.copyFrom (ch, 0, audio, ch, position, blockSize);
                processor->processBlock (block, midi);
                position = (position + blockSize) % (audio.getNumSamples() - blockSize);
            }
        nowMs += 1000.0 / 24.0;
        editor->timerCallback();
        double area = 0.0;
        for (const auto& r : window->pending())
            area += (double) r.getWidth() * r.getHeight();
        window->paintPending (shown);
        return area / (shown.getWidth() * shown.getHeight());
    }

    // The whole window painted afresh.
    juce::Image whole()
    {
        juce::Image image (juce::Image::RGB, window->getWidth(), window->getHeight(), true);
        juce::Graphics g (image);
        window->paintEntireComponent (g, true);
        return image;
    }

    const juce::AudioBuffer<float> audio = kelu::hosting::demoMix (sampleRate, 2.0);
    juce::AudioBuffer<float> block { 2, blockSize };
    juce::MidiBuffer midi;
    int position = 0;
    double nowMs = 1000.0;
    kelu::UiSettingsInMemory settingsFile;
    std::unique_ptr<KeluAudioProcessor> processor;
    std::unique_ptr<KeluAudioProcessorEditor> editor;
    std::unique_ptr<kelu::hosting::RepaintRecorder> window;
    juce::Image shown;
};

TEST_F (Repaint, NothingWhileNothingMoves)
{
    for (const auto& page : pages)
    {
        open (page, 1.0f, false);
        for (int i = 0; i < 6; ++i) // the first ticks settle the readouts and fill the scope
            tick (false);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (tick (false), 0.0) << describe (page, 1.0f) << ", tick " << i;
        close();
    }
}

// Tick by tick, the window's picture made of partial repaints is the picture painted whole:
// nothing that moved was left out.
TEST_F (Repaint, WhatATickRepaintsBringsThePictureUpToDate)
{
    for (const float scale : { 1.0f, 1.5f })
        for (const auto& page : pages)
            for (const bool motion : { false, true })
            {
                open (page, scale, motion);
                if (page.advanced && page.group == 5)
                    set ("lfoDepth", 60.0f);
                double largest = 0.0;
                for (int i = 0; i < 14; ++i)
                {
                    const double share = tick (true);
                    if (i > 2)
                        largest = juce::jmax (largest, share);
                    const auto [channel, count] = difference (shown, whole());
                    ASSERT_EQ (count, 0) << describe (page, scale) << (motion ? " with motion" : "") << ", tick " << i
                                         << ": up to " << channel;
                }
                // Without motion the background stands: a tick repaints the readouts, meters and scope.
                if (! motion)
                {
                    EXPECT_LT (largest, page.advanced ? 0.5 : 0.1) << describe (page, scale);
                }
                close();
            }
}

// The background layers and the controls kept as images, against the same picture painted
// straight through (as while a paint observer watches), after the caches were filled and then
// the palette, character, Warmth and other values changed under them. Kept images stand on
// whole pixels, so a control at a half pixel moves by half of one, and composited layers round
// once more. At 1.0, where everything stands on whole pixels, every pixel is within a pixel's
// reach and 8 levels; at 1.5 only the edges of small text drawn half a pixel over may be
// further off, at most one pixel in 4000.
TEST_F (Repaint, KeptImagesPaintWhatPaintingStraightThroughPaints)
{
    struct Straight : kelu::PaintObserver
    {
        void textDrawn (juce::Graphics&, const juce::String&, juce::Rectangle<float>) override {}
        void lineDrawn (juce::Graphics&, juce::Line<float>, float, juce::Colour) override {}
    } straight;

    for (const float scale : { 1.0f, 1.5f })
        for (const auto& page : pages)
        {
            open (page, scale, true);
            for (int i = 0; i < 3; ++i)
                tick (true);
            whole();
            for (const auto& [id, value] : { std::pair { "palette", 2.0f }, { "character", 2.0f }, { "warmth", 70.0f }, { "mix", 40.0f }, { "output", -3.0f }, { "drive", 80.0f }, { "threshold", -30.0f }, { "ott", 60.0f }, { "resonance", 70.0f }, { "width", 150.0f }, { "lfoDepth", 50.0f } })
                set (id, value);
            // Long enough for a step of the animation after the change: the kept frame then
            // holds lights drawn again over only the pixels they cover.
            for (int i = 0; i < 8; ++i)
                tick (true);
            const auto kept = whole();
            kelu::paintObserver = &straight;
            const auto direct = whole();
            kelu::paintObserver = nullptr;
            const juce::Image::BitmapData a (kept, juce::Image::BitmapData::readOnly), b (direct, juce::Image::BitmapData::readOnly);
            int largest = 0, over16 = 0;
            for (int y = 0; y < kept.getHeight(); ++y)
                for (int x = 0; x < kept.getWidth(); ++x)
                {
                    const int d = outside (a, b, x, y, 1);
                    largest = juce::jmax (largest, d);
                    over16 += d > 16 ? 1 : 0;
                }
            if (scale == 1.0f)
                EXPECT_LE (largest, 8) << describe (page, scale);
            else
                EXPECT_LE (over16, kept.getWidth() * kept.getHeight() / 4000) << describe (page, scale);
            close();
        }
}

// The background's frame drawn again over only the pixels its moving lights cover, step after
// step of the animation, is the frame drawn whole at each step: bit for bit, at full Warmth
// (the lights move most) on both pages and at both scales.
TEST (RepaintBackground, FrameDrawnAgainWhereTheLightsMovedIsTheFrameDrawnWhole)
{
    const auto draw = [] (kelu::PanelBackground& background, const kelu::scene::Scene& s, float scale) {
        juce::Image image (juce::Image::RGB, juce::roundToInt (1040.0f * scale), juce::roundToInt (760.0f * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        background.paint (g, s, {}, {});
        return image;
    };
    for (const float scale : { 1.0f, 1.5f })
        for (const bool advanced : { false, true })
        {
            kelu::scene::Scene s;
            s.warmth = 1.0f;
            s.advanced = advanced;
            if (advanced)
                s.scopeArea = kelu::panel::scopeBounds (2).rect();
            kelu::PanelBackground kept;
            int partialSteps = 0;
            for (int step = 0; step < 24; ++step)
            {
                auto next = s;
                next.time = 0.25 * step;
                partialSteps += kept.changedArea (s, next) != kelu::panel::layoutArea().toNearestInt() ? 1 : 0;
                s = next;
                kelu::PanelBackground whole;
                const auto a = draw (kept, s, scale), b = draw (whole, s, scale);
                ASSERT_EQ (difference (a, b).second, 0) << (advanced ? "advanced" : "main") << " at " << scale << ", step " << step;
            }
            EXPECT_GT (partialSteps, 12) << (advanced ? "advanced" : "main") << " at " << scale;
        }
}

} // namespace
