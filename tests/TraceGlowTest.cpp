// A jagged trace's luminous stroke drawn as coverage columns: the pixels the renderer's own three
// strokes paint, the same pixels whatever part of it is repainted, and every other path left to
// the strokes.
#include <gtest/gtest.h>

#include "Look.h"
#include "TraceGlow.h"

namespace
{

const juce::Colour ground { 0xff101a16 }, accent { 0xffb8c9a0 };
constexpr kelu::GlowLayer wide { 7.0f, 0.06f }, middle { 3.0f, 0.18f }, core { 1.4f, 0.9f };

// An output history as the Stereo picture draws it: 120 points two units apart, leaping up to
// 40 units from one to the next, with a flat stretch and a single spike.
juce::Path jaggedTrace()
{
    juce::Path path;
    juce::Random random (11);
    for (int i = 0; i < 120; ++i)
    {
        const float x = 12.0f + 2.0f * (float) i;
        const float y = i >= 50 && i < 60 ? 70.0f : (i == 90 ? 12.0f : 50.0f + 40.0f * random.nextFloat());
        i == 0 ? path.startNewSubPath (x, y) : path.lineTo (x, y);
    }
    return path;
}

juce::Image canvas (float scale)
{
    juce::Image image (juce::Image::RGB, juce::roundToInt (270.0f * scale), juce::roundToInt (110.0f * scale), false);
    image.clear (image.getBounds(), ground);
    return image;
}

struct Difference
{
    int largest = 0, over4 = 0, pixels = 0;
};

Difference compare (const juce::Image& a, const juce::Image& b)
{
    Difference d;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int most = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()) });
            d.largest = std::max (d.largest, most);
            d.over4 += most > 4 ? 1 : 0;
            ++d.pixels;
        }
    return d;
}

// The glow against the three strokes it stands for: a few levels on the soft edges, more only
// on a few pixels in the sharp corners where one capsule meets the next (the renderer rounds
// those corners its own way), less than a pixel per point of the trace.
TEST (TraceGlow, PaintsWhatTheThreeStrokesPaint)
{
    const auto path = jaggedTrace();
    // At both scales, and with the space painted in starting between two pixels (as a part of
    // the window at 1.5 may); a colour of another opacity set before must not dim the glow.
    for (const float scale : { 1.0f, 1.5f })
        for (const float shift : { 0.0f, 0.5f })
        {
            const auto toPixels = juce::AffineTransform::translation (shift, shift).scaled (scale);
            auto glow = canvas (scale), strokes = canvas (scale);
            {
                juce::Graphics g (glow);
                g.addTransform (toPixels);
                g.setColour (kelu::colours::paper.withAlpha (0.3f));
                ASSERT_TRUE (kelu::paintTraceGlow (g, path, accent, { wide, middle, core }));
            }
            {
                juce::Graphics g (strokes);
                g.addTransform (toPixels);
                for (const auto layer : { wide, middle, core })
                {
                    g.setColour (accent.withAlpha (layer.alpha));
                    g.strokePath (path, juce::PathStrokeType (layer.width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
                }
            }
            const auto d = compare (glow, strokes);
            EXPECT_LE (d.largest, 24) << "scale " << scale << ", shift " << shift;
            EXPECT_LE ((float) d.over4, 120.0f * scale * scale) << "scale " << scale << ", shift " << shift; // about a pixel per point at most
        }
}

// Each pixel's coverage is found on the pixel grid itself, so a repaint of a part (the clip of
// a tick) paints exactly what painting the whole paints there.
TEST (TraceGlow, SamePixelsWhateverPartIsPainted)
{
    const auto path = jaggedTrace();
    for (const float scale : { 1.0f, 1.5f })
    {
        auto whole = canvas (scale), parts = canvas (scale);
        {
            juce::Graphics g (whole);
            g.addTransform (juce::AffineTransform::scale (scale));
            kelu::keluStroke (g, path, accent);
        }
        juce::RectangleList<int> clip;
        for (const juce::Rectangle<int> r : { juce::Rectangle<int> (0, 0, 61, 110), { 97, 30, 33, 41 }, { 180, 0, 90, 57 } })
            clip.addWithoutMerging (r);
        {
            juce::Graphics g (parts);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.reduceClipRegion (clip);
            kelu::keluStroke (g, path, accent);
        }
        for (const auto& r : clip) // the pixels each part covers whole
        {
            const int left = (int) std::ceil ((float) r.getX() * scale), right = (int) std::floor ((float) r.getRight() * scale);
            const int top = (int) std::ceil ((float) r.getY() * scale), bottom = (int) std::floor ((float) r.getBottom() * scale);
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x)
                    ASSERT_EQ (whole.getPixelAt (x, y), parts.getPixelAt (x, y)) << "scale " << scale << " at " << x << ", " << y;
        }
    }
}

// Only a jagged run of straight pieces going rightwards is drawn as columns; anything else is
// left untouched for the strokes.
TEST (TraceGlow, OtherPathsAreLeftToTheStrokes)
{
    const auto zigzag = [] (juce::Path& path, float fromX) {
        for (int i = 0; i < 10; ++i)
            path.lineTo (fromX + 2.0f * (float) (i + 1), i % 2 == 0 ? 80.0f : 20.0f);
    };
    std::vector<std::pair<const char*, juce::Path>> cases;
    {
        juce::Path gentle;
        gentle.startNewSubPath (10.0f, 50.0f);
        for (int i = 1; i < 60; ++i)
            gentle.lineTo (10.0f + 4.0f * (float) i, 50.0f + 20.0f * std::sin (0.1f * (float) i));
        cases.emplace_back ("a gentle curve", gentle);
    }
    {
        juce::Path curved;
        curved.startNewSubPath (10.0f, 20.0f);
        zigzag (curved, 10.0f);
        curved.quadraticTo (40.0f, 90.0f, 50.0f, 10.0f);
        cases.emplace_back ("a curved piece", curved);
    }
    {
        juce::Path closed;
        closed.startNewSubPath (10.0f, 20.0f);
        zigzag (closed, 10.0f);
        closed.closeSubPath();
        cases.emplace_back ("a closed run", closed);
    }
    {
        juce::Path two;
        two.startNewSubPath (10.0f, 20.0f);
        zigzag (two, 10.0f);
        two.startNewSubPath (60.0f, 20.0f);
        zigzag (two, 60.0f);
        cases.emplace_back ("two runs", two);
    }
    {
        juce::Path back;
        back.startNewSubPath (10.0f, 20.0f);
        zigzag (back, 10.0f);
        back.lineTo (25.0f, 80.0f);
        cases.emplace_back ("a step back", back);
    }
    {
        juce::Path down;
        down.startNewSubPath (10.0f, 20.0f);
        zigzag (down, 10.0f);
        down.lineTo (30.0f, 90.0f);
        cases.emplace_back ("a step straight down", down);
    }
    {
        juce::Path lost;
        lost.startNewSubPath (10.0f, 20.0f);
        zigzag (lost, 10.0f);
        lost.lineTo (40.0f, std::numeric_limits<float>::quiet_NaN());
        cases.emplace_back ("a value that is not a number", lost);
    }
    cases.emplace_back ("an empty path", juce::Path());

    for (const auto& [name, path] : cases)
    {
        auto image = canvas (1.0f);
        juce::Graphics g (image);
        EXPECT_FALSE (kelu::paintTraceGlow (g, path, accent, { wide, middle, core })) << name;
        EXPECT_EQ (compare (image, canvas (1.0f)).largest, 0) << name;
    }
}

} // namespace
