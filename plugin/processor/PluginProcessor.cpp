// The processor shell: construction, buses, the block step, latency, meters and the
// interface settings.
#include "PluginProcessor.h"

#include "PluginEditor.h"

#if JUCE_LINUX || JUCE_BSD
    #include <sched.h>
#endif

KeluAudioProcessor::KeluAudioProcessor (kelu::UiSettingsFile& settingsFile)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, &undoManager, "KELU_STATE", createLayout()),
      uiSettingsFile (settingsFile)
{
    clearMeters();

    for (size_t k = 0; k < rawValues.size(); ++k)
    {
        rawValues[k] = apvts.getRawParameterValue (ids[k]);
        parameterObjects[k] = apvts.getParameter (ids[k]);
    }
    bypassParameter = apvts.getParameter (ids[kelu::param::bypass]);
    for (auto* parameter : getParameters())
        if (auto* stepped = dynamic_cast<kelu::SteppedParameter*> (parameter))
            steppedParameters.push_back (stepped);

    engine.setVisualData (&visualData);
    uiSettings.set (uiSettingsFile.load());

    // Host requests wait at most this long for the message thread.
    startTimer (20);
}

KeluAudioProcessor::~KeluAudioProcessor()
{
    // Timer callbacks (the processor's own and the parameter tree's) may be on their way on the
    // message thread when a host destroys the instance on another thread (an LV2 host does).
    // The message thread is held still from here until the parameter tree is gone, so that no
    // callback runs into a half-destroyed instance: the lock is released by the last member
    // destroyed.
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages != nullptr && ! messages->isThisTheMessageThread() && ! messages->currentThreadHasLockedMessageManager())
        teardownLock = std::make_unique<juce::MessageManagerLock>();
    stopTimer();
    cancelPendingUpdate();
}

void KeluAudioProcessor::clearMeters()
{
    meterValues.clear();
}

void KeluAudioProcessor::setRealValue (int index, float value)
{
    if (auto* param = apvts.getParameter (ids[index]))
    {
        param->beginChangeGesture();
        param->setValueNotifyingHost (param->convertTo0to1 (value));
        param->endChangeGesture();
    }
}

void KeluAudioProcessor::recordUndoStep()
{
    // The parameter tree copies parameter values into its state (and so into the undo
    // manager's open transaction) on a timer; copying the state does it at once.
    apvts.copyState();
}

std::array<float, numParameters> KeluAudioProcessor::currentRawValues() const
{
    std::array<float, numParameters> values {};
    for (size_t k = 0; k < values.size(); ++k)
        values[k] = rawValues[k]->load();
    return values;
}

void KeluAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock, parameters());
    setLatencySamples (engine.getLatency());
    clearMeters();
}

void KeluAudioProcessor::releaseResources()
{
    engine.reset();
}

void KeluAudioProcessor::reset()
{
    engine.reset();
    clearMeters();
}

void KeluAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    render (buffer, false);
}

void KeluAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    render (buffer, true);
}

kelu::Parameters KeluAudioProcessor::blockParameters (bool bypassed) const
{
    auto p = parameters();

    if (auto* host = getPlayHead())
    {
        if (const auto position = host->getPosition())
        {
            p.bpm = position->getBpm().orFallback (120.0);
            p.ppqPosition = position->getPpqPosition().orFallback (-1.0);
            p.playing = position->getIsPlaying();
        }
    }

    if (bypassed)
        p.bypass = true;

    return p;
}

bool KeluAudioProcessor::isAudioThread() const noexcept
{
    if (audioThread.load (std::memory_order_relaxed) == juce::Thread::getCurrentThreadId())
        return true;

#if JUCE_LINUX || JUCE_BSD
    // Hosts run their audio threads (several of them, in some hosts) with a real-time policy
    // where the system allows it; on Linux the policy asked for here is this thread's own.
    const int policy = sched_getscheduler (0);
    return policy == SCHED_FIFO || policy == SCHED_RR;
#else
    return false;
#endif
}

void KeluAudioProcessor::render (juce::AudioBuffer<float>& buffer, bool bypassed)
{
    audioThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
    engine.process (buffer, blockParameters (bypassed));

    meterValues.inputPeak = engine.inputPeak;
    meterValues.outputPeak = engine.outputPeak;
    meterValues.maxReductionDb = engine.maxReductionDb;
    meterValues.maxResCutDb = engine.maxResCutDb;
    meterValues.loudnessDeltaDb = engine.loudnessDeltaDb;
    meterValues.gainMatchDb = engine.gainMatchDb;
}

juce::AudioProcessorParameter* KeluAudioProcessor::getBypassParameter() const
{
    return bypassParameter; // wrappers ask on every block: no lookup by id there
}

bool KeluAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

juce::AudioProcessorEditor* KeluAudioProcessor::createEditor()
{
    return new KeluAudioProcessorEditor (*this);
}

KeluAudioProcessor::UiSettings KeluAudioProcessor::getUiSettings() const
{
    return uiSettings.get();
}

void KeluAudioProcessor::setUiSettings (const UiSettings& settings, bool persist)
{
    uiSettings.set (settings);
    if (persist)
        uiSettingsFile.save (uiSettings.get());
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KeluAudioProcessor();
}
