// ModuleScope: the advanced page's picture of the selected module group, fed each editor tick
// from the processor's published visual data, without locks or allocation.
#pragma once

#include <array>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "KeluDSP.h"

class KeluAudioProcessor;

namespace kelu
{

class ModuleScope : public juce::Component
{
public:
    static constexpr int historySize = 120; // 5 s at the editor's 24 ticks a second

    explicit ModuleScope (KeluAudioProcessor& processor);
    ~ModuleScope() override;

    void paint (juce::Graphics&) override;
    // Takes the tick's values into the histories; returns whether anything the picture is drawn
    // from differs from the last tick, so that a still picture is not painted again.
    bool tick();
    // Takes the processor's parameters as the pictures draw them; each tick takes them again.
    void takeParameters();
    // Repaints what the last tick changed: the whole scope when the group or a parameter
    // changed, else, when only live data (audio, histories, the animation time) did, the
    // picture's live area.
    void repaintChanged();
    // The part of the scope that live data can change while the settings stand: for most
    // pictures the whole scope; for Drive, its transfer panel and its focus bar.
    juce::RectangleList<int> liveArea() const;
    juce::Colour accentColour() const;

    // A choice's item as the parameter table names it, the index clamped to its items.
    static juce::String itemName (param::Index choice, int index);
    static juce::String heading (int group);

    // The input range the Drive picture shows: up to where the curve bends (0.06 to 1).
    static float transferRange (const Parameters& p);
    // A modulator counts as active above 0.01 % of depth.
    static bool modulatorActive (float depthPercent) { return std::abs (depthPercent) > 0.01f; }
    // The hiss dots for a Tape Hiss amount: 1 to 60.
    static int hissDots (float noise) { return juce::jmin ((int) std::floor (0.6f * juce::jmax (noise, 0.0f)), 59) + 1; }

    using History = std::array<float, historySize>;

    void setGroup (int shownGroup) { group = shownGroup; }
    int shownGroup() const noexcept { return group; }
    void setTime (double seconds) { time = seconds; }
    void forgetHistory() { historyPrimed = false; } // the next tick fills the histories with its values
    // The histories, oldest first, and the bands' smoothed gains, as the next paint draws them.
    const History& inputLevelsDb() const noexcept { return inputHistoryDb; }
    const History& envelopes() const noexcept { return envelopeHistory; }
    const History& outputLevelsDb() const noexcept { return outputHistoryDb; }
    const History& reductionsDb() const noexcept { return reductionHistoryDb; }
    const std::array<float, 3>& bandGainsDb() const noexcept { return smoothedBandGainDb; }

private:
    int group = 0;
    double time = 0.0;
    bool historyPrimed = false;
    History inputHistoryDb {}, envelopeHistory {}, outputHistoryDb {}, reductionHistoryDb {};
    std::array<float, 3> smoothedBandGainDb {};
    Parameters shown; // the parameters as the last tick took them
    void paintScope (juce::Graphics&);
    void collectSettings (std::vector<double>&) const;
    void collectLive (std::vector<double>&) const;
    std::vector<double> settingsFrom, settingsBefore, liveFrom, liveBefore; // reused every tick
    juce::RectangleList<int> changed;

public:
    // The frame within a scope's bounds, for a panel that draws it in its own background.
    static void paintFrame (juce::Graphics&, juce::Rectangle<float> bounds);
    void setDrawsFrame (bool draws) { drawsFrame = draws; } // false while the panel under the scope draws the frame
    // The frame's outline within a scope's bounds.
    static juce::Rectangle<float> outline (juce::Rectangle<float> bounds);

private:
    bool drawsFrame = true;
    void drawDrive (juce::Graphics&, juce::Rectangle<float> area, juce::Colour c);
    static std::pair<juce::Rectangle<float>, juce::Rectangle<float>> driveLiveArea (juce::Rectangle<float> area);
    void drawComp (juce::Graphics&, juce::Rectangle<float> area, juce::Colour c);
    void drawMultiband (juce::Graphics&, juce::Rectangle<float> area, juce::Colour c);
    void drawClarity (juce::Graphics&, juce::Rectangle<float> area, juce::Colour c);
    void drawStereo (juce::Graphics&, juce::Rectangle<float> area, juce::Colour c);
    void drawMod (juce::Graphics&, juce::Rectangle<float> area, juce::Colour c);
    KeluAudioProcessor& processor;
};

} // namespace kelu
