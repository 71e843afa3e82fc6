// Engine lifecycle: prepare, reset, control targets and the stages' coefficient updates.
#include "Engine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace kelu
{

namespace
{
    constexpr double minRate = 8000.0, maxRate = 384000.0;
    constexpr double smoothingSeconds = 0.025; // every control ramps linearly over 25 ms

    // As juce::approximatelyEqual: within FLT_MIN absolutely, or FLT_EPSILON relatively.
    bool nearlyEqual (float a, float b) noexcept
    {
        const float diff = std::abs (a - b);
        return diff <= 1.1754944e-38f || diff <= 1.1920929e-7f * std::max (std::abs (a), std::abs (b));
    }

    float finiteOr (float x, float fallback) noexcept { return std::isfinite (x) ? x : fallback; }
} // namespace

template <typename Fn>
void Engine::forEachChainStage (Fn&& fn)
{
    fn (equaliser);
    fn (compressor);
    fn (multiband);
    fn (resonance);
    fn (airShelf);
    fn (width);
    fn (hiss);
    fn (tape);
    fn (loudnessMatch);
    fn (output);
}

Engine::Engine() = default;

void Engine::prepare (double newSampleRate, int maximumBlockSize, const Parameters& p)
{
    sampleRate = std::isfinite (newSampleRate) ? std::clamp (newSampleRate, minRate, maxRate) : 48000.0;
    maxBlockSize = std::max (1, maximumBlockSize);

    // Three half-band stages (8x), equiripple FIR at maximum quality, integer latency.
    oversampler.prepare (maxBlockSize);
    oversamplerLatency = oversampler.getLatency();

    transientFocus.prepare (sampleRate);
    modulation.prepare (sampleRate);
    harmonicLayer.prepare (sampleRate);
    forEachChainStage ([this] (auto& stage) { stage.prepare (sampleRate); });

    lookahead = std::max (1, (int) std::lround (0.01 * sampleRate)); // 10 ms dynamics lookahead
    latency = oversamplerLatency + lookahead + tape.baseDelay();

    work.setSize (2, maxBlockSize, false, true, true);
    frames.resize ((size_t) maxBlockSize);
    volumeGain.resize ((size_t) maxBlockSize);
    focusWeight.resize ((size_t) maxBlockSize);
    for (auto* v : { &equalised, &chain, &dry, &dryAtTape })
        v->resize ((size_t) maxBlockSize);
    compGains.resize ((size_t) maxBlockSize);
    wetAmounts.resize ((size_t) maxBlockSize);

    preDelay.setLength (oversamplerLatency + 1);
    lookaheadWet.setLength (lookahead + 1);
    lookaheadDry.setLength (lookahead + 1);
    deltaDry.setLength (tape.baseDelay() + 1);

    smoothingSteps = (int) std::floor (smoothingSeconds * sampleRate);
    for (auto& s : smoothers)
        s.reset (smoothingSteps);

    setTargets (p, true);
    prepared = true;
    reset();
}

void Engine::reset()
{
    oversampler.reset();

    work.clear();
    for (auto* line : { &preDelay, &lookaheadWet, &lookaheadDry, &deltaDry })
        line->clear();

    generator.state = XorShift::seed;
    transientFocus.reset();
    modulation.reset();
    harmonicLayer.reset();
    forEachChainStage ([] (auto& stage) { stage.reset(); });

    std::fill (volumeGain.begin(), volumeGain.end(), 1.0f);
    std::fill (focusWeight.begin(), focusWeight.end(), 1.0f);

    updateCountdown = 0;
    meters = {};
    inputPeak = outputPeak = maxReductionDb = maxResCutDb = 0.0f;
    loudnessDeltaDb = gainMatchDb = 0.0f;

    updateStages (currentFrame());
}

void Engine::setTargets (const Parameters& p, bool immediate)
{
    // The targets follow the controls alone, which lie before the transport's members: the same
    // bytes give the same targets. (Bytes that differ in padding only mean working them out again.)
    constexpr size_t controlBytes = offsetof (Parameters, bpm);
    if (! immediate && haveTargets && std::memcmp (&p, &lastControls, controlBytes) == 0)
        return;
    lastControls = p;

    Frame target {};

    // Controls that carry their parameter's value, clamped to its range; its default when the
    // value is not finite.
    for (const auto& row : parameterTable)
        if (row.smoothed != nullptr)
        {
            const float v = p.*row.member.real;
            target.*row.smoothed = std::isfinite (v) ? std::clamp (v, row.min, row.max) : row.defaultValue;
        }

    target.warmthAmount = law::warmthAmount (p.warmth);
    target.tone = law::toneAmount (p.tone);
    target.mix = std::clamp (finiteOr (p.mix, 100.0f) / 100.0f, 0.0f, 1.0f);
    target.bypass = p.bypass ? 1.0f : 0.0f;
    target.safety = p.safety ? 1.0f : 0.0f;
    target.gainMatch = p.gainMatch ? 1.0f : 0.0f;
    target.delta = p.delta ? 1.0f : 0.0f;

    const auto& character = characterValues (p.character);
    target.motionDepth = p.motion ? character.motionDepth : 0.0f;
    target.driveGain = character.driveGain;
    target.driveBias = character.driveBias;
    target.lowWeight = character.lowWeight;
    target.highWeight = character.highWeight;

    // Unchanged targets: the smoothers already ramp towards them, and the control pass keeps
    // the current values and the list of ramping members up to date.
    if (! immediate && haveTargets && std::memcmp (&target, &lastTargets, sizeof target) == 0)
        return;
    lastTargets = target;
    haveTargets = true;

    for (int k = 0; k < numFrameMembers; ++k)
    {
        auto& s = smoothers[(size_t) k];
        const float value = target.*frameMembers[k];
        if (immediate)
            s.setCurrentAndTargetValue (value);
        else if (! nearlyEqual (value, s.getTargetValue()))
            s.setTargetValue (value);
    }

    findRamps();
}

void Engine::findRamps() noexcept
{
    numRamping = 0;
    for (int k = 0; k < numFrameMembers; ++k)
    {
        smoothed.*frameMembers[k] = smoothers[(size_t) k].getCurrentValue();
        if (smoothers[(size_t) k].isSmoothing())
            ramping[(size_t) numRamping++] = k;
    }
}

void Engine::updateStages (const Frame& f)
{
    forEachChainStage ([&f] (auto& stage) { stage.update (f); });
}

Engine::Frame Engine::currentFrame() const noexcept
{
    Frame f {};
    for (int k = 0; k < numFrameMembers; ++k)
        f.*frameMembers[k] = smoothers[(size_t) k].getCurrentValue();
    return f;
}

Engine::Frame Engine::targetFrame() const noexcept
{
    Frame f {};
    for (int k = 0; k < numFrameMembers; ++k)
        f.*frameMembers[k] = smoothers[(size_t) k].getTargetValue();
    return f;
}

} // namespace kelu
