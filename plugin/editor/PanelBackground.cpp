// PanelBackground: the still part is drawn when the palette, character or Warmth changes; the
// two large moving lights are kept as images and only placed; the ribbons, rings and small
// lights, and the header and labels over them, are drawn again with every step of the
// animation. A new pixel or text scale draws everything again.
#include "PanelBackground.h"

#include "ControlImage.h"
#include "Look.h"
#include "ModuleScope.h"
#include "PanelLayout.h"

namespace kelu
{

namespace
{
    bool sameStill (const scene::Scene& a, const scene::Scene& b)
    {
        return a.palette == b.palette && a.character == b.character && a.warmth == b.warmth;
    }
} // namespace

void PanelBackground::paint (juce::Graphics& g, const scene::Scene& wanted, const juce::Image& grain, const juce::Image& logo)
{
    auto s = wanted;
    s.time = steppedTime (s.time);
    if (paintObserver != nullptr) // a test watches each text and line: drawn straight through
    {
        paintDirect (g, s, grain, logo);
        return;
    }

    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (scale != pixelScale || paintTextScale != textScale)
    {
        pixelScale = scale;
        textScale = paintTextScale;
        base = frame = scopeFrame = {};
    }
    if (! base.isValid() || ! sameStill (s, baseScene))
    {
        baseScene = s;
        drawBase (s, grain);
        drawSprites (s);
        frame = {};
    }
    if (! frame.isValid() || ! (s == frameScene))
        drawFrame (s, logo);
    drawPixelImage (g, frame, {}, pixelScale);
}

void PanelBackground::paintDirect (juce::Graphics& g, const scene::Scene& s, const juce::Image& grain, const juce::Image& logo)
{
    scene::paintBase (g, s);
    scene::paintGrain (g, grain);
    for (const auto& light : { scene::driftingLight (s), scene::breathingLight (s) })
        paintKelu (g, light.area, light.colour);
    scene::paintRibbonsRingsAndSmallLights (g, s);
    scene::paintOverlay (g, logo);
    if (! s.scopeArea.isEmpty())
        ModuleScope::paintFrame (g, s.scopeArea.toFloat());
}

void PanelBackground::drawBase (const scene::Scene& s, const juce::Image& grain)
{
    // The grain lies under the moving lights here rather than over them: at 0.7 % alpha the
    // difference is below one level of a pixel, and the grain need not be blended again with
    // every step of the animation.
    base = pixelImage (juce::Image::RGB, panel::layoutArea(), pixelScale);
    juce::Graphics g (base);
    g.addTransform (juce::AffineTransform::scale (pixelScale));
    scene::paintBase (g, s);
    scene::paintGrain (g, grain);
}

void PanelBackground::drawSprites (const scene::Scene& s)
{
    // The drifting light's colour does not change with time; the breathing light is drawn at
    // its fullest and placed with the opacity of the moment.
    const auto drift = scene::driftingLight (s);
    drifter = pixelImage (juce::Image::ARGB, drift.area, pixelScale);
    {
        juce::Graphics g (drifter);
        g.addTransform (juce::AffineTransform::scale (pixelScale));
        paintKelu (g, drift.area.withPosition (0.0f, 0.0f), drift.colour);
    }
    auto fullest = s;
    fullest.time = juce::MathConstants<double>::pi / (2.0 * 0.48); // where its sine peaks
    const auto breath = scene::breathingLight (fullest);
    breather = pixelImage (juce::Image::ARGB, breath.area, pixelScale);
    {
        juce::Graphics g (breather);
        g.addTransform (juce::AffineTransform::scale (pixelScale));
        paintKelu (g, breath.area.withPosition (0.0f, 0.0f), breath.colour);
    }
}

juce::Rectangle<int> PanelBackground::changedArea (const scene::Scene& before, const scene::Scene& after) const
{
    auto atTheSameTime = before;
    atTheSameTime.time = after.time;
    if (! (atTheSameTime == after) || pixelScale <= 0.0f)
        return panel::layoutArea().toNearestInt();
    if (before.time == after.time)
        return {};
    auto area = scene::movingArea (before).getUnion (scene::movingArea (after));
    if (drifterPixel (before) != drifterPixel (after))
        area = area.getUnion (scene::driftingLight (before).area).getUnion (scene::driftingLight (after).area);
    const auto opacityLevel = [] (float opacity) { return juce::Colours::black.withAlpha (opacity).getAlpha(); };
    if (opacityLevel (breatherOpacity (before)) != opacityLevel (breatherOpacity (after)))
        area = area.getUnion (scene::breathingLight (before).area);
    // Antialiased edges reach a little beyond the areas.
    return area.expanded (2.0f).getSmallestIntegerContainer();
}

juce::Point<int> PanelBackground::drifterPixel (const scene::Scene& s) const
{
    // Where drawPixelImage places it: the place times the scale, rounded to the nearest pixel
    // as the renderer rounds a plain translation.
    const auto at = scene::driftingLight (s).area.getPosition();
    const auto t = juce::AffineTransform::scale (1.0f / pixelScale).translated (at).followedBy (juce::AffineTransform::scale (pixelScale));
    return { (int) std::floor ((double) t.getTranslationX() + 0.5), (int) std::floor ((double) t.getTranslationY() + 0.5) };
}

float PanelBackground::breatherOpacity (const scene::Scene& s)
{
    auto fullest = s;
    fullest.time = juce::MathConstants<double>::pi / (2.0 * 0.48); // where its sine peaks
    const float full = scene::breathingLight (fullest).colour.getFloatAlpha();
    return full > 0.0f ? scene::breathingLight (s).colour.getFloatAlpha() / full : 0.0f;
}

void PanelBackground::drawFrame (const scene::Scene& s, const juce::Image& logo)
{
    // A step of the animation alone draws again only the pixels its lights cover, over the
    // same pixels of the base; anything else draws the whole frame.
    auto pixels = base.getBounds();
    if (frame.isValid())
        pixels = (changedArea (frameScene, s).toFloat() * pixelScale).getSmallestIntegerContainer().expanded (1).getIntersection (pixels);
    if (pixels.isEmpty())
    {
        frameScene = s;
        return;
    }
    if (! frame.isValid() || pixels == base.getBounds())
        frame = base.createCopy();
    else
    {
        const juce::Image::BitmapData from (base, pixels.getX(), pixels.getY(), pixels.getWidth(), pixels.getHeight(), juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData to (frame, pixels.getX(), pixels.getY(), pixels.getWidth(), pixels.getHeight(), juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < pixels.getHeight(); ++y)
            std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) (pixels.getWidth() * from.pixelStride));
    }
    frameScene = s;

    juce::Graphics g (frame);
    g.reduceClipRegion (pixels);
    g.addTransform (juce::AffineTransform::scale (pixelScale));

    const auto drift = scene::driftingLight (s);
    drawPixelImage (g, drifter, drift.area.getPosition(), pixelScale);
    drawPixelImage (g, breather, scene::breathingLight (s).area.getPosition(), pixelScale, breatherOpacity (s));

    scene::paintRibbonsRingsAndSmallLights (g, s);
    scene::paintOverlay (g, logo);
    if (! s.scopeArea.isEmpty()) // here, not by the scope on every tick; kept as an image
    {
        if (! scopeFrame.isValid() || s.scopeArea != scopeFrameArea)
        {
            scopeFrameArea = s.scopeArea;
            const auto area = s.scopeArea.toFloat();
            scopeFrame = pixelImage (juce::Image::ARGB, area, pixelScale);
            juce::Graphics sg (scopeFrame);
            sg.addTransform (juce::AffineTransform::scale (pixelScale));
            ModuleScope::paintFrame (sg, area.withPosition (0.0f, 0.0f));
        }
        drawPixelImage (g, scopeFrame, s.scopeArea.getPosition().toFloat(), pixelScale);
    }
}

} // namespace kelu
