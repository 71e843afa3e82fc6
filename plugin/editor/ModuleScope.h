// ModuleScope: the advanced page's picture of the selected module group, fed each editor tick
// from the processor's published visual data, without locks or allocation.
#pragma once

#include <array>

#include <juce_audio_processors/juce_audio_processors.h>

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
    void tick();
    juce::Colour accentColour() const;

    static const juce::StringArray& lfoRateNames();
    static const juce::StringArray& lfoShapeNames();
    static const juce::StringArray& targetNames();
    static juce::String heading (int group);

    int group = 0;
    double time = 0.0;
    bool historyPrimed = false;
    std::array<float, historySize> inputHistoryDb {}, envelopeHistory {}, outputHistoryDb {}, reductionHistoryDb {};
    std::array<float, 3> smoothedBandGainDb {};

private:
    void paintScope (juce::Graphics&);
    void paintFrame (juce::Graphics&, juce::Rectangle<float> box);
    void drawDrive (juce::Graphics&, juce::Rectangle<float> area, juce::Colour c);
    void drawComp (juce::Graphics&, juce::Rectangle<float> area, juce::Colour c);
    void drawMultiband (juce::Graphics&, juce::Rectangle<float> area, juce::Colour c);
    void drawClarity (juce::Graphics&, juce::Rectangle<float> area, juce::Colour c);
    void drawStereo (juce::Graphics&, juce::Rectangle<float> area, juce::Colour c);
    void drawMod (juce::Graphics&, juce::Rectangle<float> area, juce::Colour c);

    juce::Image frame; // the frame at the pixel scale of the last paint
    KeluAudioProcessor& processor;
};

} // namespace kelu
