// KeluAudioProcessorEditor: the plug-in window. It shows one Content, laid out in a fixed
// 1040 x 760 space, at any window size through a scale transform; it turns the interface
// settings into a window size and a text scale, stores the scale of a size the user dragged to
// (never one a host answered with), tells the window system its size limits, and runs the
// 24 Hz timer that animates and refreshes the content.
#pragma once

#include <atomic>
#include <functional>

#include <juce_audio_processors/juce_audio_processors.h>

#include "PanelLayout.h"
#include "UiSettings.h"

class KeluAudioProcessor;

class KeluAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::Timer, private juce::ComponentListener
{
public:
    class Content;

    static constexpr int layoutWidth = kelu::panel::layoutWidth, layoutHeight = kelu::panel::layoutHeight;
    static constexpr double aspectRatio = (double) layoutWidth / (double) layoutHeight;

    // Milliseconds from a fixed start; the timer reads time only through it.
    using Clock = std::function<double()>;

    explicit KeluAudioProcessorEditor (KeluAudioProcessor&, Clock clock = {});
    ~KeluAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void parentHierarchyChanged() override;
    void timerCallback() override;

    void applyUiScale (const kelu::UiSettings& settings, bool persist);
    void applyUiSettings (const kelu::UiSettings& settings) { applyUiScale (settings, true); }
    void setVisualTime (double seconds); // pins the animation time; negative hands it back
    void showDetails (bool shown);
    void setDetailsGroup (int group);
    void resetScopeRings();
    static int textOverflowCount();
    static int resetTextOverflowCount();

    Content& getContent() noexcept { return *content; }
    double getVisualTime() const noexcept { return visualTime; }

private:
    // The size limits and the layout's proportions for the user's drag on the corner; a size the
    // host sets is only kept within the limits, since the content shows itself at any proportions
    // (the framework's wrappers would otherwise change the host's size and cut the window off).
    // That holds for a host's answer that arrives while the corner is held, too.
    class Constrainer : public juce::ComponentBoundsConstrainer
    {
    public:
        bool cornerSetsSize = false; // the next size checked is the one the corner's drag asks for
        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous, const juce::Rectangle<int>& limits,
                          bool top, bool left, bool bottom, bool right) override;
    };

    // The framework's corner resizer, which tells the constrainer when a size is its drag's.
    class Corner : public juce::ResizableCornerComponent
    {
    public:
        Corner (juce::Component& editor, Constrainer& c) : juce::ResizableCornerComponent (&editor, &c), constrainer (c) {}
        void mouseDrag (const juce::MouseEvent& e) override
        {
            const juce::ScopedValueSetter<bool> dragging (constrainer.cornerSetsSize, true);
            juce::ResizableCornerComponent::mouseDrag (e);
        }

    private:
        Constrainer& constrainer;
    };

    void setSizeForScale (float scale);
    float shownScale() const; // the content's scale: the window's smaller ratio to the layout
    void publishSizeLimits();
    // The window around the editor: its size limits are published again after each of its moves.
    void componentMovedOrResized (juce::Component&, bool, bool) override { publishSizeLimits(); }
    void componentBeingDeleted (juce::Component&) override { watchedWindow = nullptr; }
    juce::Component* watchedWindow = nullptr;

    KeluAudioProcessor& processor;
    Clock clock;
    Constrainer constrainer;
    std::unique_ptr<Content> content;
    double lastTickMs = 0.0;
    double visualTime = 0.0;
    bool visualTimeOverride = false;
    bool scalePersistPending = false;
    float lastScale = 1.0f;
    double lastScaleChangeMs = 0.0;
    double sizeRequestMs = -1.0e9; // when this editor last asked the host for a size

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeluAudioProcessorEditor)
};
