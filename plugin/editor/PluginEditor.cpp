// The editor window: construction from the stored interface settings, scaling of the content,
// the 24 Hz timer (storing a dragged size, animation time, refresh) and the public controls.
#include "PluginEditor.h"

#include <utility>

#include "Content.h"
#include "PluginProcessor.h"
#include "Look.h"
#include "NativeWindow.h"

namespace
{
constexpr float minScale = 0.65f, maxScale = 1.5f;
constexpr float scaleTolerance = 0.002f; // a smaller change of scale is not a change
constexpr double storeDelayMs = 500.0;   // a dragged size is stored this long after it settles
constexpr double hostAnswerMs = 1000.0;  // a host answers a size asked for within this time
constexpr double maxAnimationStep = 0.1; // seconds per tick, however late the tick

// Halves away from zero.
int scaled (int size, float scale) { return (int) std::lround ((double) size * (double) scale); }
} // namespace

KeluAudioProcessorEditor::KeluAudioProcessorEditor (KeluAudioProcessor& p, Clock clockToUse)
    : juce::AudioProcessorEditor (p),
      processor (p),
      clock (clockToUse ? std::move (clockToUse) : Clock ([] { return juce::Time::getMillisecondCounterHiRes(); }))
{
    content = std::make_unique<Content> (processor, [this] (const kelu::UiSettings& settings) { applyUiSettings (settings); });
    setOpaque (true);
    addAndMakeVisible (*content);

    constrainer.setSizeLimits (scaled (layoutWidth, minScale), scaled (layoutHeight, minScale), scaled (layoutWidth, maxScale),
                               scaled (layoutHeight, maxScale));
    constrainer.setFixedAspectRatio (aspectRatio);
    setConstrainer (&constrainer);
    setResizable (true, false);
    resizableCorner = std::make_unique<Corner> (*this, constrainer); // placed and shown as the framework's own
    juce::Component::addChildComponent (*resizableCorner);
    resizableCorner->setAlwaysOnTop (true);

    const auto settings = processor.getUiSettings().sanitised();
    processor.setUiSettings (settings, false);
    setSizeForScale (settings.scale);
    content->setTextScale (kelu::effectiveTextScale (settings));
    repaint();

    lastTickMs = clock();
    lastScale = shownScale();
    scalePersistPending = false; // the sizes passed through while opening are not the user's

    startTimerHz (24);
}

KeluAudioProcessorEditor::~KeluAudioProcessorEditor()
{
    stopTimer();
    if (watchedWindow != nullptr)
        watchedWindow->removeComponentListener (this);
    content.reset();
}

void KeluAudioProcessorEditor::Constrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                                                         const juce::Rectangle<int>& limits, bool top, bool left, bool bottom,
                                                         bool right)
{
    // Only the size the corner's drag asks for keeps the proportions; a host's answer to it, even
    // one given from within the drag's own resize, is the host's.
    if (std::exchange (cornerSetsSize, false))
    {
        juce::ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, top, left, bottom, right);
        return;
    }
    const double ratio = getFixedAspectRatio();
    setFixedAspectRatio (0.0);
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, top, left, bottom, right);
    setFixedAspectRatio (ratio);
}

void KeluAudioProcessorEditor::setSizeForScale (float scale)
{
    // A host may answer with another size (its own limits, its toolbar's width); that size is
    // shown, but it is the host's, not the user's choice, and is not stored.
    sizeRequestMs = clock();
    setSize (scaled (layoutWidth, scale), scaled (layoutHeight, scale));
}

float KeluAudioProcessorEditor::shownScale() const
{
    return juce::jmin ((float) getWidth() / (float) layoutWidth, (float) getHeight() / (float) layoutHeight);
}

void KeluAudioProcessorEditor::publishSizeLimits()
{
    // The preferred size is the user's choice, whatever size the host gives the window now.
    const float chosen = processor.getUiSettings().scale;
    kelu::native::publishSizeLimits (*this, { scaled (layoutWidth, minScale), scaled (layoutHeight, minScale) },
                                     { scaled (layoutWidth, maxScale), scaled (layoutHeight, maxScale) },
                                     { scaled (layoutWidth, chosen), scaled (layoutHeight, chosen) });
}

void KeluAudioProcessorEditor::parentHierarchyChanged()
{
    auto* window = getTopLevelComponent();
    if (window != watchedWindow)
    {
        if (watchedWindow != nullptr)
            watchedWindow->removeComponentListener (this);
        watchedWindow = window != this ? window : nullptr;
        if (watchedWindow != nullptr)
            watchedWindow->addComponentListener (this);
    }
    publishSizeLimits();
}

void KeluAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Ink shows beside the content where the window's proportions differ. The scaled content is
    // opaque, so the whole pixels it covers are left to it: filled here too, they cost a fill of
    // the window on every repaint.
    if (content != nullptr)
    {
        const auto covered = content->getLocalBounds().toFloat().transformedBy (content->getTransform());
        g.excludeClipRegion ({ (int) std::ceil (covered.getX()), (int) std::ceil (covered.getY()),
                               (int) std::floor (covered.getRight()) - (int) std::ceil (covered.getX()),
                               (int) std::floor (covered.getBottom()) - (int) std::ceil (covered.getY()) });
    }
    g.fillAll (kelu::colours::ink);
}

void KeluAudioProcessorEditor::resized()
{
    if (content == nullptr)
        return;

    content->setBounds (0, 0, layoutWidth, layoutHeight);
    const float s = shownScale();
    content->setTransform (juce::AffineTransform::scale (s));
    publishSizeLimits(); // the framework wrote over them while it sized the window

    // The user's resize (a drag on the corner or the host's frame) is stored once it settles; the
    // host's answer to a size asked for is not. Whatever happens while the corner is held is the
    // user's doing, however soon after such a request.
    const double sinceRequest = clock() - sizeRequestMs;
    const bool cornerHeld = resizableCorner != nullptr && resizableCorner->isMouseButtonDown();
    const bool hostAnswer = ! cornerHeld && sinceRequest >= 0.0 && sinceRequest < hostAnswerMs;
    if (! hostAnswer && std::abs (s - processor.getUiSettings().scale) > scaleTolerance)
        scalePersistPending = true;
}

void KeluAudioProcessorEditor::timerCallback()
{
    const double now = clock();
    const double elapsedMs = now - lastTickMs;
    lastTickMs = now;

    if (! isShowing())
        return;
    publishSizeLimits(); // again, if the framework has written over them since

    // A size dragged to is stored once it has stood still for half a second: the scale the
    // content is shown at, whatever the window's proportions.
    const float shown = shownScale();
    if (std::abs (shown - lastScale) > scaleTolerance)
    {
        lastScale = shown;
        lastScaleChangeMs = now;
    }
    if (scalePersistPending && now - lastScaleChangeMs >= storeDelayMs)
    {
        scalePersistPending = false;
        auto settings = processor.getUiSettings();
        settings.scale = juce::jlimit (minScale, maxScale, shown);
        processor.setUiSettings (settings, true);
        content->setTextScale (kelu::effectiveTextScale (settings));
    }

    if (visualTimeOverride)
        return;

    // The animation follows real time while tape motion moves, never more than 0.1 s a tick.
    if (processor.rawValue (kelu::param::motion) > 0.5f && processor.rawValue (kelu::param::motionAmount) > 0.001f)
        visualTime += juce::jlimit (0.0, maxAnimationStep, elapsedMs * 0.001);

    content->setVisualTime (visualTime);
    content->refresh();
    content->repaintWhatMoved();
}

void KeluAudioProcessorEditor::applyUiScale (const kelu::UiSettings& settings, bool persist)
{
    const auto s = settings.sanitised();
    processor.setUiSettings (s, persist);
    setSizeForScale (s.scale);
    content->setTextScale (kelu::effectiveTextScale (s));
    repaint();
}

void KeluAudioProcessorEditor::setVisualTime (double seconds)
{
    visualTimeOverride = seconds >= 0.0;
    if (visualTimeOverride)
        visualTime = seconds;
    else
        seconds = visualTime;
    content->setVisualTime (seconds);
    content->refresh();
    content->repaint();
}

void KeluAudioProcessorEditor::showDetails (bool shown)
{
    content->showPage (shown);
}

void KeluAudioProcessorEditor::setDetailsGroup (int group)
{
    content->selectGroup (group);
}

void KeluAudioProcessorEditor::resetScopeRings()
{
    content->resetScopeHistory();
}

int KeluAudioProcessorEditor::textOverflowCount()
{
    return kelu::textOverflowCounter.load();
}

int KeluAudioProcessorEditor::resetTextOverflowCount()
{
    return kelu::textOverflowCounter.exchange (0);
}
