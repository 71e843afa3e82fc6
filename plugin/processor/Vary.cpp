// Vary: which parameters move, by how much, and the occasional character change.
#include "Vary.h"

#include "KeluDSP.h"

namespace kelu
{

namespace
{
    // Varied every time, with their span factor.
    using namespace param;
    constexpr Index always[] = { warmth, tone, drive, driveFocus, lowGain, midGain, midFreq, highGain,
                                 threshold, attack, release, ottTime, ottUp, resFocus, airFreq, width };
    constexpr float warmthSpan = 0.6f, alwaysSpan = 1.0f;

    // Varied only while in use, that is while their magnitude is above the activity threshold.
    constexpr Index ifActive[] = { compression, ott, resonance, air, motionAmount, lfoDepth, envDepth };
    constexpr float ifActiveSpan = 0.8f, activityThreshold = 0.5f;
} // namespace

void varySound (juce::AudioProcessorValueTreeState& parameters, float amount, juce::uint32 seed)
{
    juce::Random random ((juce::int64) seed);
    amount = juce::jlimit (0.0f, 1.0f, std::isfinite (amount) ? amount : 0.0f);

    const auto nudge = [&] (juce::RangedAudioParameter& param, float span) {
        const float v = param.getValue();
        const float r = random.nextFloat();
        param.beginChangeGesture();
        param.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, (2.0f * r - 1.0f) * amount * span + v));
        param.endChangeGesture();
    };

    for (const auto index : always)
        if (auto* parameter = parameters.getParameter (ids[(size_t) index]))
            nudge (*parameter, index == param::warmth ? warmthSpan : alwaysSpan);

    for (const auto index : ifActive)
    {
        auto* parameter = parameters.getParameter (ids[(size_t) index]);
        if (parameter != nullptr && std::abs (parameters.getRawParameterValue (ids[(size_t) index])->load()) > activityThreshold)
            nudge (*parameter, ifActiveSpan);
    }

    // Now and then a different character, either of the two others with equal chance.
    if (random.nextFloat() < amount)
    {
        if (auto* character = parameters.getParameter (ids[param::character]))
        {
            const int current = (int) character->convertFrom0to1 (character->getValue());
            const int step = random.nextInt (2);
            character->beginChangeGesture();
            character->setValueNotifyingHost (character->convertTo0to1 ((float) ((current + 1 + step) % 3)));
            character->endChangeGesture();
        }
    }
}

} // namespace kelu
