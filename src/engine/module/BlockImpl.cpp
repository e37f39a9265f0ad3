/*
 * Adapts one library effect to both the block interface and the audio graph, so that parameter
 * access and processing share one object. Control calls check their index or value, then reach the
 * effect under `lock`; Process runs the effect under that same lock, so a long control call holds
 * up audio. Process also keeps a copy of output channel 0 at intervals, from which getRealtimeData
 * later computes the spectrum on request. The tone-matching choice of input crosses between the
 * two sides as an atomic, outside the lock.
 */
#include "engine/module/BlockImpl.h"

#include "dsp/MultiChannelFx.h"
#include "engine/block/ParameterRefusal.h"
#include "engine/graph/EffectCall.h"
#include "engine/module/SpectrumWorkspace.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/ScopeLock.h"
#include "model/ScopeLogger.h"
#include "model/Utf8Conversion.h"

namespace cv::vexa
{
// The cast is unchecked: systemParam must be null or really point to a SystemParam.
IBlock* IBlock::createWithId(std::string id, void* systemParam)
{
    return new BlockImpl(id, static_cast<const SystemParam*>(systemParam));
}

// The effect exists before onSystemParamChanged runs, since that method returns at once without
// it. It starts with two channels, and the settings may then bring it down to one.
BlockImpl::BlockImpl(const std::string& identifier, const SystemParam* sp) : id(identifier)
{
    ScopeLogger trace("BlockImpl", __FILE__, __LINE__);
    CVLogWithSrcLocation(__FILE__, __LINE__, "create block of id %s", id.c_str());
    fx = std::make_unique<DSPLib::MultiChannelFx>(id);
    fx->setChannels(2);
    if (sp != nullptr)
    {
        systemParam = *sp;
        onSystemParamChanged(systemParam); // rate, tempo and the spectrum's buffer
    }
}

// Defined here because the header only declares MultiChannelFx, and unique_ptr needs the complete
// type to delete it.
BlockImpl::~BlockImpl() = default;

int BlockImpl::paramCount()
{
    ScopeLock hold(lock);
    return fx->getNumParameters();
}

void BlockImpl::setParam(int index, float value)
{
    // paramCount() takes and releases the lock itself, so it is called before this method holds
    // it.
    const int count = paramCount();
    if (index < 0 || index >= count)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "try set parameter index %d out of bound (%d)", index,
                             count);
        return;
    }
    // Refused before the tone-matching rule too, which would take a NaN for "any other code".
    if (!ParameterRefusal::admit("module parameter", index, value))
        return;
    {
        ScopeLock hold(lock);
        fx->setParameter(index, value);
    }
    applyToneMatchingRule(index, value);
}

void BlockImpl::applyToneMatchingRule(int index, float value)
{
    if (id != "vexa.toneMatching" || index != 0)
        return;
    // The parameter carries the code divided by 1000, so 201 arrives as 0.201. The open ranges
    // absorb float rounding: 0.201 selects the group input, 0.3 leaves the choice alone and 0.25
    // clears it.
    const double v = value;
    // Learning and pausing the target (codes 200 to 202) analyse the chain's input; calculating
    // (300) keeps the choice; anything else returns to the block's own input.
    if (v > 0.1999 && v < 0.2021)
        feedFromGroupInput = true;
    else if (!(v > 0.2999 && v < 0.3001))
        feedFromGroupInput = false;
}

float BlockImpl::paramValue(int index)
{
    const int count = paramCount();
    if (index < 0 || index >= count)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "try get parameter value of index %d out of bound (%d)",
                             index, count);
        return 0.0f;
    }
    ScopeLock hold(lock);
    return fx->getParameter(index);
}

std::string BlockImpl::paramValueString(int index)
{
    if (index < 0 || index >= paramCount())
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "try get param value string, index %d out of bound", index);
        // A visible marker rather than an empty text, which a parameter could also give.
        return "!!!";
    }
    ScopeLock hold(lock);
    return wstrToUtf8(fx->getParameterText(index));
}

// The lock covers only the effect's power switch; it is released before the node's own Activate()
// is called.
void BlockImpl::activate()
{
    {
        ScopeLock hold(lock);
        fx->powerOn(true);
    }
    Activate();
}

void BlockImpl::deactivate()
{
    {
        ScopeLock hold(lock);
        fx->powerOn(false);
    }
    Deactivate();
}

bool BlockImpl::getRealtimeData(int dataId, void* dst, int size)
{
    ScopeLock hold(lock);
    // For the spectrum dst is an AutoBuffer that compute resizes, so size is not used. Until a
    // first block has been saved, the request goes on to the effect like any other id.
    if (dataId == kSpectrumId && savedLength > 0 && dst != nullptr)
        return SpectrumWorkspace::shared().compute(savedOutput[0], *static_cast<AutoBuffer*>(dst));
    return fx->getRealtimeData(dataId, dst, size);
}

int BlockImpl::realtimeDataSize(int dataId)
{
    ScopeLock hold(lock);
    if (dataId == kSpectrumId)
        return SpectrumWorkspace::binCount(savedLength);
    return fx->realtimeDataSize(dataId);
}

// Takes no lock, so the caller must hold it. The per-channel data calls ask here first and answer
// false or 0 for a channel without an instance.
bool BlockImpl::hasChannel(int channel) const noexcept
{
    return fx->instance(channel) != nullptr;
}

bool BlockImpl::getBinaryData(int dataId, void* dst, int size)
{
    ScopeLock hold(lock);
    return fx->getBinaryData(dataId, dst, size);
}

bool BlockImpl::getBinaryData(int dataId, void* dst, int size, int channel)
{
    ScopeLock hold(lock);
    return hasChannel(channel) && fx->getBinaryData(dataId, dst, size, channel);
}

int BlockImpl::getBinaryDataSize(int dataId)
{
    ScopeLock hold(lock);
    return fx->getBinaryDataSize(dataId);
}

int BlockImpl::getBinaryDataSize(int dataId, int channel)
{
    ScopeLock hold(lock);
    return hasChannel(channel) ? fx->getBinaryDataSize(dataId, channel) : 0;
}

bool BlockImpl::setBinaryData(int dataId, void* src, int size)
{
    ScopeLock hold(lock);
    return fx->setBinaryData(dataId, src, size);
}

bool BlockImpl::setBinaryData(int dataId, void* src, int size, int channel)
{
    ScopeLock hold(lock);
    return hasChannel(channel) && fx->setBinaryData(dataId, src, size, channel);
}

void BlockImpl::onSystemParamChanged(const SystemParam& sp)
{
    if (!fx)
        return;
    ScopeLock hold(lock);
    // Counts other than 1 and 2 are ignored, and the effect keeps the channels it has.
    if (sp.channels >= 1 && sp.channels <= 2 && sp.channels != fx->channels())
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "Change fx %s channel to %d", id.c_str(), sp.channels);
        fx->setChannels(sp.channels);
    }
    fx->setBpm(static_cast<float>(sp.bpm));
    // Only a new rate rebuilds the module's rate-dependent state; a tempo change keeps it.
    if (sp.sampleRate > 0 && sp.sampleRate != appliedRate)
    {
        fx->setSampleRate(static_cast<float>(sp.sampleRate));
        appliedRate = sp.sampleRate;
    }
    // Done under the lock because Process writes into this buffer.
    savedOutput.reserve(1, sp.bufferSize);
}

void BlockImpl::saveOutput(const AutoBuffer& out) noexcept
{
    // The counter runs from 0 to 10: ten blocks pass without a copy, the eleventh finds 10, is
    // copied and resets it. The first spectrum is therefore available after eleven blocks.
    const bool due = blockCounter >= kSpectrumInterval - 1;
    ++blockCounter;
    if (!due)
        return;
    cv::audioprocessor::ChannelBufferSet::copy(out, savedOutput.fit(1, out.length)[0]);
    savedLength = out.length;
    blockCounter = 0;
}

bool BlockImpl::Process(ProcessParam* param) noexcept
{
    // Falls back to the block's own input when the group supplies none, even if tone matching
    // asked for it.
    const bool fromGroup = feedFromGroupInput && param->groupInputs != nullptr;
    const cv::audioprocessor::EffectCall call(*param, 2, fromGroup);
    const IFxCommon::ProcessParam& p = call.param;
    const int channels = p.iChannels;
    ScopeLock hold(lock);
    // A block whose channel count differs from the effect's is passed through unprocessed, for
    // example a mono block while the effect is set to two channels.
    if (fx->channels() == channels)
        fx->process(p);
    else
        cv::audioprocessor::ChannelBufferSet::passThrough(p.in, p.out, channels, p.iFrames);
    if (channels > 0)
        saveOutput(param->outputs[0]);
    return true;
}
} // namespace cv::vexa
