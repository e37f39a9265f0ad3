/*
 * Wraps one effect as a block of the signal path. Control calls and audio both reach the effect
 * under `lock`, so a parameter change waits for the running block of samples and the reverse.
 * Observers are told after the lock's scope has closed. The engine enters through Process, which
 * adapts its record and hands it to process; onSystemParamChanged spreads tempo, rate and width to
 * the effect.
 */
#include "engine/block/CFx.h"

#include "dsp/MultiChannelFx.h"
#include "engine/block/IFxDescriptor.h"
#include "engine/graph/ChannelBufferSet.h"
#include "engine/graph/EffectCall.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/ScopeLock.h"
#include "model/Utf8Conversion.h"

CFx::CFx(const IFxDescriptor& d, IFxCommon* effect) : CFx(&d, effect) {}

// The cast of a null or plain effect gives null, so a test of `multi` alone covers both cases.
CFx::CFx(const IFxDescriptor* d, IFxCommon* effect)
    : descriptorPtr(d), fx(effect), multi(dynamic_cast<DSPLib::MultiChannelFx*>(effect))
{
}

CFx::~CFx()
{
    delete fx;
}

const IFxDescriptor* CFx::descriptor()
{
    return descriptorPtr;
}

void CFx::Reset()
{
    ScopeLock hold(lock);
    if (fx != nullptr)
        fx->reset();
}

void CFx::tellActivation()
{
    notifyObservers([this](IFxObserver* o) { o->fxActivationChanged(this); });
}

// The early return keeps a repeated call from powering the effect and telling observers twice. The
// inner braces end the lock before tellActivation.
void CFx::Activate(bool)
{
    if (IsActive())
        return;
    AudioProcessor::Activate();
    {
        ScopeLock hold(lock);
        if (fx != nullptr)
            fx->powerOn(true);
    }
    tellActivation();
}

void CFx::Deactivate()
{
    if (!IsActive())
        return;
    AudioProcessor::Deactivate();
    {
        ScopeLock hold(lock);
        if (fx != nullptr)
            fx->powerOn(false);
    }
    tellActivation();
}

std::string CFx::name()
{
    return wstrToUtf8(getName());
}

std::wstring CFx::getName()
{
    return descriptorPtr != nullptr ? descriptorPtr->name() : std::wstring();
}

int CFx::getNumParameters()
{
    return fx != nullptr ? fx->getNumParameters() : 0;
}

// With three parameters, 0 to 2 pass, while -1 and 3 are logged and refused. Without an effect
// every index is refused, so callers may use `fx` after a true result.
bool CFx::effectIndexValid(int i)
{
    if (fx != nullptr && i >= 0 && i < fx->getNumParameters())
        return true;
    logBadIndex(i);
    return false;
}

void CFx::logBadIndex(int i)
{
    CVLogWithSrcLocation(__FILE__, __LINE__,
                         "Trying to assign parameter value which index exceeds fx's total parameter count.");
    // The name goes in as UTF-8: a wide "%S" fails in the C locale on any non-ASCII name.
    CVLogWithSrcLocation(__FILE__, __LINE__,
                         "%s's total parameter count is %d,but trying to assign param index:%d",
                         name().c_str(), getNumParameters(), i);
}

float CFx::getParameter(int i)
{
    if (!effectIndexValid(i))
        return 0.0f;
    ScopeLock hold(lock);
    return fx->getParameter(i);
}

std::wstring CFx::getParameterText(int i)
{
    if (!effectIndexValid(i))
        return {};
    ScopeLock hold(lock);
    return fx->getParameterText(i);
}

std::wstring CFx::getParameterName(int i)
{
    if (!effectIndexValid(i))
        return {};
    ScopeLock hold(lock);
    return fx->getParameterName(i);
}

void CFx::setParameter(int i, float x)
{
    // Without an effect the count is 0, so no index passes. A bad index is not logged here, unlike
    // in the getters.
    if (i >= 0 && i < getNumParameters())
    {
        ScopeLock hold(lock);
        if (fx != nullptr)
            fx->setParameter(i, x);
    }
    notifyObservers([this, i](IFxObserver* o) { o->fxParameterChanged(this, i); });
}

void CFx::process(const IFxCommon::ProcessParam& p) noexcept
{
    ScopeLock hold(lock);
    if (fx == nullptr)
        return;
    // A wrapper set to two channels does not receive a one-channel block. An effect that is no
    // wrapper gets whatever width arrives.
    if (multi != nullptr && multi->channels() != p.iChannels)
    {
        // A block of another width than the effect was set up for passes through unchanged.
        cv::audioprocessor::ChannelBufferSet::passThrough(p.in, p.out, p.iChannels, p.iFrames);
        return;
    }
    fx->process(p);
}

bool CFx::Process(ProcessParam* pp) noexcept
{
    // `call` must outlive the call below, because process takes its `param` by reference.
    const cv::audioprocessor::EffectCall call(*pp, cv::audioprocessor::EffectCall::kMaxChannels, false);
    process(call.param);
    // True is returned even when the block had no effect or passed the input through.
    return true;
}

void CFx::onSystemParamChanged(const SystemParam& sp)
{
    {
        ScopeLock hold(lock);
        if (fx != nullptr)
            fx->setBpm(static_cast<float>(sp.bpm));
    }
    // A new tempo alone must not restart what depends on the rate (delay lines, fades).
    if (sp.sampleRate != sampleRate)
        setSampleRate(sp.sampleRate);
    // An effect that is no wrapper reports one channel; for it setChannels returns without doing
    // anything.
    if (sp.channels != channels())
        setChannels(sp.channels);
}

void CFx::setSampleRate(double rate)
{
    // Written as a negation so that NaN is refused along with zero and negative rates.
    if (!(rate > 0.0)) // a record without a rate must not zero the library-wide rate
        return;
    sampleRate = rate;
    ScopeLock hold(lock);
    if (fx != nullptr)
        fx->setSampleRate(static_cast<float>(rate));
}

int CFx::channels()
{
    return multi != nullptr ? multi->channels() : 1;
}

void CFx::setChannels(int n)
{
    // Accepts 1 to kMaxInstances; any other count leaves the present width in place.
    if (multi == nullptr || n < 1 || n > DSPLib::MultiChannelFx::kMaxInstances)
        return;
    ScopeLock hold(lock);
    multi->setChannels(n);
}

int CFx::realtimeDataSize(int id)
{
    ScopeLock hold(lock);
    return fx != nullptr ? fx->realtimeDataSize(id) : 0;
}

bool CFx::getRealtimeData(int id, void* buffer, int size)
{
    ScopeLock hold(lock);
    return fx != nullptr && fx->getRealtimeData(id, buffer, size);
}

void CFx::AddObserver(IFxObserver* o)
{
    addObserver(o);
}

void CFx::RemoveObserver(IFxObserver* o)
{
    removeObserver(o);
}
