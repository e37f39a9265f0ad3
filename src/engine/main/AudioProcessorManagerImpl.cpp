/*
 * Runs each block through the tuner, the main chain, the output trim and any pending fade, in that
 * order. Mute and bypass are requests: a switch stores a state and a fade direction, and Process
 * carries out the fade over one whole block before the state takes full effect. Sample rate,
 * layout and tempo are kept here as well as in the chain, so that a change of one can be sent
 * together with the others. The constructor fills the chain before it pushes the first settings.
 */
#include "engine/main/AudioProcessorManagerImpl.h"

#include "dsp/tuner/ITuner.h"
#include "engine/path/KeltoSoundFlowModel.h"
#include "engine/services/EngineServices.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/Decibels.h"
#include "model/ScopeLogger.h"
#include "model/Utf8Conversion.h"
#include "platform/VectorDSP.h"

#include <algorithm>
#include <cmath>

namespace cv::vexa
{
namespace
{
// Starting values, in force until setSystemParam or setBpm replaces them.
constexpr int kChannels = 2;
constexpr double kTempo = 120.0;
constexpr double kMinTempo = 40.0;
// Room for the standalone's 512-frame blocks until the device reports its own block size.
constexpr int kDefaultBlock = 512;
} // namespace

IAudioProcessorManager* IAudioProcessorManager::create(float sampleRate)
{
    return new AudioProcessorManagerImpl(sampleRate);
}

IAudioProcessorManager* IAudioProcessorManager::create()
{
    return create(44100.0f);
}

AudioProcessorManagerImpl::AudioProcessorManagerImpl(float rate) : trim(fromDb(-12.0f))
{
    ScopeLogger trace("AudioProcessorManagerImpl", __FILE__, __LINE__);
    // These fields must be set before storedSettings reads them for the blocks and the tuner.
    sampleRate = static_cast<int>(rate);
    channels = kChannels;
    bufferSize = kDefaultBlock;
    tempo = kTempo;
    EngineServices::customFxServices().setInitSampleRate(rate);
    const SystemParam settings = storedSettings(kTempo);
    noiseGateBlock = std::make_unique<BlockImpl>("vexa.noisegate", &settings);
    roomControlBlock = std::make_unique<BlockImpl>("vexa.roomControl", &settings);
    humReductionBlock = std::make_unique<BlockImpl>("vexa.humReduction", &settings);
    setupAudioProcessing();
    tuner.onSystemParamChanged(settings);
    pushToChain(settings);
    dry.reserve(kChannels, kDefaultBlock);
    tuner.Deactivate();
    tuner.setA4Freq(440.0f);
    tuner.getTuner()->setTemperament(0);
    tuner.getTuner()->setNiddleDamping(0);
    tuner.setOutputMuted(false);
}

AudioProcessorManagerImpl::~AudioProcessorManagerImpl()
{
    // The chain refers to members; it goes first and holds nothing of its own.
    while (mainChain.count() > 0)
        mainChain.take(mainChain.count() - 1);
}

void AudioProcessorManagerImpl::setupAudioProcessing()
{
    CVLogWithSrcLocation(__FILE__, __LINE__, "%s", "setup audio processing");
    ScopeLogger trace("setupAudioProcessing", __FILE__, __LINE__);
    inputLevel.Activate();
    noiseGateBlock->activate();
    outputLevel.Activate();
    cv::audioprocessor::AudioProcessor* const nodes[4] = {&inputLevel, noiseGateBlock.get(),
                                                          facade.getSoundFlowModel(), &outputLevel};
    // Appending at count() makes the array order the signal order.
    for (cv::audioprocessor::AudioProcessor* const& node : nodes)
        mainChain.Insert(mainChain.count(), node);
    mainChain.Activate();
}

// The tempo is an argument because the chain may be sent a different one from the stored tempo;
// see setBpm.
AudioProcessorManagerImpl::SystemParam AudioProcessorManagerImpl::storedSettings(double bpm) const
{
    SystemParam sp;
    sp.sampleRate = sampleRate;
    sp.channels = channels;
    sp.bufferSize = bufferSize;
    sp.bpm = bpm;
    return sp;
}

void AudioProcessorManagerImpl::pushToChain(const SystemParam& sp)
{
    mainChain.systemParam = sp;
    mainChain.onSystemParamChanged(mainChain.systemParam);
}

void AudioProcessorManagerImpl::setSystemParam(const SystemParam& sp)
{
    // The block size counts too: the chain's buffers are sized for it here, not on the audio thread.
    if (sp == storedSettings(tempo))
        return;
    // The stored fields are all updated, not just passed on, because a later setBpm rebuilds the
    // full settings from them and would otherwise send the old rate or layout.
    EngineServices::customFxServices().setInitSampleRate(static_cast<float>(sp.sampleRate));
    sampleRate = sp.sampleRate;
    channels = sp.channels;
    bufferSize = sp.bufferSize;
    tempo = sp.bpm;
    tuner.onSystemParamChanged(sp);
    dry.reserve(sp.channels, sp.bufferSize);
    pushToChain(sp);
}

bool AudioProcessorManagerImpl::setBpm(double bpm)
{
    if (bpm == tempo)
        return false;
    // The tempo is stored as given and limited only for the chain: after setBpm(30), getBpm
    // returns 30 while the chain gets 40. NaN needs its own test because std::max(NaN, 40) returns
    // NaN.
    tempo = bpm;
    // Rate and channels stay as they are, so the blocks take this as a new tempo only.
    pushToChain(storedSettings(std::isnan(bpm) ? kMinTempo : std::max(bpm, kMinTempo)));
    return true;
}

bool AudioProcessorManagerImpl::setBpmFromDaw(double bpm)
{
    // Compared with the last host tempo, not the current one, so a host that keeps reporting 120
    // does not undo a later setBpm(90). Only a new host value takes over again.
    if (bpm == dawBpm)
        return false;
    dawBpm = bpm;
    return setBpm(bpm);
}

void AudioProcessorManagerImpl::requestFade(std::atomic<bool>& state, std::atomic<float>& fade, bool wanted)
{
    if (wanted == state)
    {
        fade = 0.0f;
        return;
    }
    // The sign gives the direction of the processed signal. Muting stores -1 and then true, so the
    // next block still runs the chain and fades it out; the blocks after that are cleared.
    fade = wanted ? -1.0f : 1.0f; // before the state, so the audio thread never skips the fade
    state = wanted;
}

void AudioProcessorManagerImpl::muteOutput(bool m)
{
    requestFade(muted, muteFade, m);
}

void AudioProcessorManagerImpl::bypassOutput(bool b)
{
    requestFade(bypassed, bypassFade, b);
}

// Turning the tuner on also silences the output, and Process then stops before the chain.
// tunerToggleMuteOutput can bring the sound back while the tuner keeps running.
void AudioProcessorManagerImpl::tunerOn()
{
    tuner.Activate();
    tuner.setOutputMuted(true);
}

void AudioProcessorManagerImpl::tunerOff()
{
    tuner.Deactivate();
    tuner.setOutputMuted(false);
}

float AudioProcessorManagerImpl::tunerGetCent()
{
    // The model keeps its last readings when switched off, so they are hidden here rather than
    // shown as current.
    return tuner.IsActive() ? tuner.readings().cent : 0.0f;
}

std::string AudioProcessorManagerImpl::tunerGetKey()
{
    return tuner.IsActive() ? wstrToUtf8(tuner.readings().noteName) : "";
}

void AudioProcessorManagerImpl::clearOutputs(ProcessParam* param, int count) noexcept
{
    for (int c = 0; c < count; ++c)
        if (param->outputs[c].length > 0)
            vDSP_vclr(param->outputs[c].data, 1, static_cast<vDSP_Length>(param->outputs[c].length));
}

// Needs channels of equal length, as channel 0 sets n for all of them. drySet may be null when
// mute is not 0, because it is read only for a bypass fade.
void AudioProcessorManagerImpl::applyFades(ProcessParam* param, int count, float mute, float bypass,
                                           const AutoBuffer* drySet) noexcept
{
    const int n = param->outputs[0].length;
    for (int i = 0; i < n; ++i)
    {
        // Counting from i + 1 makes the last frame land exactly on the target. For n = 4, f runs
        // 0.25, 0.5, 0.75, 1, so a fade out gives gains 0.75, 0.5, 0.25, 0, and for bypass the dry
        // share rises from 0.25 to 1.
        const float f = static_cast<float>(i + 1) / static_cast<float>(n);
        const float fade = mute != 0.0f ? mute : bypass; // the mute fade wins
        const float g = fade == -1.0f ? 1.0f - f : f;
        for (int c = 0; c < count; ++c)
        {
            float& out = param->outputs[c][i];
            out = mute != 0.0f ? out * g : out * g + drySet[c][i] * (1.0f - g);
        }
    }
}

bool AudioProcessorManagerImpl::Process(ProcessParam* param) noexcept
{
    // Returning with the outputs untouched passes the signal through, since they hold the input on
    // entry.
    if (!active)
        return true;
    float bypassPending = bypassFade;
    if (bypassed && bypassPending == 0.0f)
        return true;
    const int count = std::clamp(param->channels, 0, cv::audioprocessor::ChannelBufferSet::kMaxChannels);
    // Runs ahead of the mute test so that the tuner goes on measuring while nothing is heard.
    tuner.Process(param);
    float mutePending = muteFade;
    // The tuner's mute cuts at once, without a fade. Leaving here does not clear a pending fade,
    // which stays for a later block that runs the chain.
    if ((tuner.IsActive() && tuner.isOutputMuted()) || (muted && mutePending == 0.0f))
    {
        clearOutputs(param, count);
        return true;
    }
    const AutoBuffer* drySet = nullptr;
    if (bypassPending != 0.0f && count > 0)
    {
        // Must be copied before the chain runs, because the input level stage scales the input
        // buffers in place.
        AutoBuffer* copies = dry.fit(count, param->inputs[0].length);
        for (int c = 0; c < count; ++c)
            cv::audioprocessor::ChannelBufferSet::copy(param->inputs[c], copies[c]);
        drySet = copies;
    }
    const bool result = mainChain.Process(param);
    // Trimmed before the crossfade, so the dry signal keeps full level and a finished fade into
    // bypass meets the untouched signal of the next block without a step.
    for (int c = 0; c < count; ++c)
        if (param->outputs[c].length > 0)
            vDSP_vsmul(param->outputs[c].data, 1, &trim, param->outputs[c].data, 1,
                       static_cast<vDSP_Length>(param->outputs[c].length));
    if ((mutePending != 0.0f || bypassPending != 0.0f) && count > 0)
        applyFades(param, count, mutePending, bypassPending, drySet);
    // Only the fades this block ran are cleared; one asked for meanwhile stays pending.
    muteFade.compare_exchange_strong(mutePending, 0.0f);
    // If the fade was -1 at the start and bypass is switched off meanwhile, the value is now 1,
    // the exchange fails and the next block fades back in.
    bypassFade.compare_exchange_strong(bypassPending, 0.0f);
    return result;
}
} // namespace cv::vexa
