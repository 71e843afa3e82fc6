// The editor window: construction from the stored interface settings, scaling of the content,
// the 24 Hz timer (storing a dragged size, animation time, refresh) and the public controls.
#include "PluginEditor.h"

#include "Content.h"
#include "PluginProcessor.h"
#include "Look.h"

namespace
{
constexpr float minScale = 0.65f, maxScale = 1.5f;
constexpr float scaleTolerance = 0.002f; // a smaller change of scale is not a change
constexpr double storeDelayMs = 500.0;   // a dragged size is stored this long after it settles
constexpr double maxAnimationStep = 0.1; // seconds per tick, however late the tick

// Halves away from zero.
int scaled (int size, float scale) { return (int) std::lround ((double) size * (double) scale); }
} // namespace

KeluAudioProcessorEditor::KeluAudioProcessorEditor (KeluAudioProcessor& p, Clock clockToUse)
    : juce::AudioProcessorEditor (p),
      processor (p),
      clock (clockToUse ? std::move (clockToUse) : Clock ([] { return juce::Time::getMillisecondCounterHiRes(); }))
{
    content = std::make_unique<Content> (processor);
    setOpaque (true);
    addAndMakeVisible (*content);

    setResizable (true, true);
    setResizeLimits (scaled (layoutWidth, minScale), scaled (layoutHeight, minScale), scaled (layoutWidth, maxScale),
                     scaled (layoutHeight, maxScale));
    getConstrainer()->setFixedAspectRatio (aspectRatio);

    content->onUiSettingsChanged = [this] (const kelu::UiSettings& settings) { applyUiSettings (settings); };

    const auto settings = processor.getUiSettings().sanitised();
    processor.setUiSettings (settings, false);
    setSizeForScale (settings.scale);
    content->setTextScale (kelu::effectiveTextScale (settings));
    repaint();

    lastTickMs = clock();
    lastScale = (float) getWidth() / (float) layoutWidth;
    scalePersistPending = false; // the sizes passed through while opening are not the user's

    startTimerHz (24);
}

KeluAudioProcessorEditor::~KeluAudioProcessorEditor()
{
    stopTimer();
    content.reset();
}

void KeluAudioProcessorEditor::setSizeForScale (float scale)
{
    setSize (scaled (layoutWidth, scale), scaled (layoutHeight, scale));
}

void KeluAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (kelu::colours::ink); // shows beside the content where the window's proportions differ
}

void KeluAudioProcessorEditor::resized()
{
    if (content == nullptr)
        return;

    content->setBounds (0, 0, layoutWidth, layoutHeight);
    const float s = juce::jmin ((float) getWidth() / (float) layoutWidth, (float) getHeight() / (float) layoutHeight);
    content->setTransform (juce::AffineTransform::scale (s));

    if (std::abs (s - processor.getUiSettings().scale) > scaleTolerance)
        scalePersistPending = true;
}

void KeluAudioProcessorEditor::timerCallback()
{
    const double now = clock();
    const double elapsedMs = now - lastTickMs;
    lastTickMs = now;

    if (! isShowing())
        return;

    // A size dragged to is stored once the width has stood still for half a second.
    const float widthScale = (float) getWidth() / (float) layoutWidth;
    if (std::abs (widthScale - lastScale) > scaleTolerance)
    {
        lastScale = widthScale;
        lastScaleChangeMs = now;
    }
    if (scalePersistPending && now - lastScaleChangeMs >= storeDelayMs)
    {
        scalePersistPending = false;
        auto settings = processor.getUiSettings();
        settings.scale = juce::jlimit (minScale, maxScale, widthScale);
        processor.setUiSettings (settings, true);
        content->setTextScale (kelu::effectiveTextScale (settings));
    }

    if (visualTimeOverride)
        return;

    // The animation follows real time while tape motion moves, never more than 0.1 s a tick.
    const auto raw = [this] (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); };
    if (raw ("motion") > 0.5f && raw ("motionAmount") > 0.001f)
        visualTime += juce::jlimit (0.0, maxAnimationStep, elapsedMs * 0.001);

    content->visualTime = visualTime;
    content->refresh();
    content->repaint();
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
    content->visualTime = seconds;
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
