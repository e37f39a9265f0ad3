/*
 * Presents one registry effect as a single IFxCommon over several channels. Set-up calls are
 * passed to each live instance, while parameter and tempo queries are answered by instance 0,
 * which lives as long as the wrapper. setChannels() creates or deletes the second instance and
 * fixes the block width that process() accepts, so it has to run before blocks of a new width
 * arrive. Slots below m_iNumBaseFxs hold instances owned here; the others are null.
 */
#include "dsp/MultiChannelFx.h"

#include "dsp/FxRegistry.h"

#include <cassert>
#include <cstring>
#include <stdexcept>

namespace DSPLib
{
namespace
{
// The two channels' buffers are distinct, as the twin path needs. Internal linkage, so that
// process() takes the check inline.
bool apart(const IFxCommon::ProcessParam& p) noexcept
{
    // A channel may still run in place (in[c] == out[c]); only sharing between the two channels
    // rules the twin path out.
    return p.in[0] != p.in[1] && p.out[0] != p.out[1] && p.out[0] != p.in[1] && p.out[1] != p.in[0];
}
} // namespace

MultiChannelFx::MultiChannelFx(const std::string& id) : m_id(id)
{
    m_fxs[0] = CreateFx(id);
    // The destructor does not run after a throwing constructor, but with no instance created there
    // is nothing to delete.
    if (m_fxs[0] == nullptr)
        throw std::invalid_argument("invalid fxid");
    // m_capability starts as Mono, so an effect that leaves the argument untouched is driven as
    // Mono.
    m_fxs[0]->capability(m_capability);
}

MultiChannelFx::~MultiChannelFx()
{
    for (int i = 0; i < m_iNumBaseFxs; ++i)
        delete m_fxs[i];
}

IFxCommon* MultiChannelFx::instance(int slot) const noexcept
{
    return slot >= 0 && slot < m_iNumBaseFxs ? m_fxs[slot] : nullptr;
}

IFxCommon* MultiChannelFx::channelFx(int channel) const noexcept
{
    IFxCommon* fx = instance(channel);
    // Debug builds stop here; with asserts disabled the null goes back to the per-channel methods,
    // which turn it into their neutral answer.
    assert(fx != nullptr && "channel has no instance");
    return fx;
}

bool MultiChannelFx::addInstance()
{
    IFxCommon* fx = CreateFx(m_id);
    if (fx == nullptr)
        return false;
    // The newcomer takes over instance 0's current parameters, including values that were set for
    // channel 0 alone, so that both channels start out with the same settings.
    IFxCommon* first = m_fxs[0];
    const int count = first->getNumParameters();
    for (int index = 0; index < count; ++index)
        fx->setParameter(index, first->getParameter(index));
    fx->setBpm(first->bpm());
    if (m_bPowered)
        fx->powerOn(true);
    // Counted only once it is set up, so the loops over the instances never meet a half-prepared
    // one. There is no bounds check here: setChannels() keeps the count within kMaxInstances.
    m_fxs[m_iNumBaseFxs++] = fx;
    return true;
}

bool MultiChannelFx::setChannels(int n)
{
    // Only a Mono effect needs instances to match the channels. For an AllChannels effect the
    // count is merely recorded, for process() to compare with.
    if (m_capability == Mono)
    {
        assert(n >= 1 && n <= kMaxInstances && "a Mono effect runs one or two channels");
        if (n < 1 || n > kMaxInstances)
            return false;
        // If creation fails, m_iChannels keeps its old value and blocks of the old width are still
        // accepted.
        while (m_iNumBaseFxs < n)
            if (!addInstance())
                return false;
        // Removes from the top, and n is at least 1 here, so instance 0 survives. Settings made
        // for the removed channel alone are lost: a later growth copies instance 0 again.
        while (m_iNumBaseFxs > n)
        {
            --m_iNumBaseFxs;
            delete m_fxs[m_iNumBaseFxs];
            m_fxs[m_iNumBaseFxs] = nullptr;
        }
    }
    m_iChannels = n;
    return true;
}

void MultiChannelFx::setParameter(int index, float value)
{
    for (int i = 0; i < m_iNumBaseFxs; ++i)
        m_fxs[i]->setParameter(index, value);
}

float MultiChannelFx::getParameter(int index)
{
    // After a per-channel setParameter() the instances can differ; this reports the first
    // channel's value.
    return m_fxs[0]->getParameter(index);
}

std::wstring MultiChannelFx::getParameterText(int index)
{
    return m_fxs[0]->getParameterText(index);
}

int MultiChannelFx::getNumParameters()
{
    return m_fxs[0]->getNumParameters();
}

void MultiChannelFx::reset()
{
    for (int i = 0; i < m_iNumBaseFxs; ++i)
        m_fxs[i]->reset();
}

std::wstring MultiChannelFx::getParameterName(int index)
{
    return m_fxs[0]->getParameterName(index);
}

void MultiChannelFx::fxOnSampleRateChanged()
{
    for (int i = 0; i < m_iNumBaseFxs; ++i)
        m_fxs[i]->fxOnSampleRateChanged();
}

void MultiChannelFx::setSampleRate(float rate)
{
    for (int i = 0; i < m_iNumBaseFxs; ++i)
        m_fxs[i]->setSampleRate(rate);
    // A separate loop, so that every instance has been given the rate before the first one
    // recomputes from it.
    for (int i = 0; i < m_iNumBaseFxs; ++i)
        m_fxs[i]->fxOnSampleRateChanged();
}

void MultiChannelFx::process(const ProcessParam& p) noexcept
{
    // The width must equal the announced one, not just fit: after setChannels(2) a one-channel
    // block is refused. A Mono effect also needs an instance behind each channel.
    const bool widthOk = p.iChannels == m_iChannels && p.iChannels >= 0 &&
                         (m_capability != Mono || p.iChannels <= m_iNumBaseFxs);
    assert(widthOk && "block width differs from the announced channel count");
    // With asserts disabled a refused block passes its input through unprocessed; memmove because
    // in and out may overlap.
    if (!widthOk)
    {
        // Refuse the block but never leave stale output behind.
        for (int c = 0; c < p.iChannels && p.iFrames > 0; ++c)
            if (p.in[c] != p.out[c])
                std::memmove(p.out[c], p.in[c], static_cast<size_t>(p.iFrames) * sizeof(float));
        return;
    }
    if (m_capability == AllChannels)
    {
        m_fxs[0]->process(p);
        return;
    }
    if (m_capability != Mono)
        return;
    // The width check above guarantees that m_fxs[1] exists when two channels arrive. A false from
    // processWithTwin() means nothing was touched, so the loop below still finds the original
    // input, even in place.
    if (p.iChannels == 2 && apart(p) && m_fxs[0]->processWithTwin(*m_fxs[1], p))
        return;
    for (int c = 0; c < p.iChannels; ++c)
        m_fxs[c]->process(p.channel(c));
}

void MultiChannelFx::powerOn(bool on)
{
    m_bPowered = on;
    for (int i = 0; i < m_iNumBaseFxs; ++i)
        m_fxs[i]->powerOn(on);
}

float MultiChannelFx::bpm()
{
    return m_fxs[0]->bpm();
}

void MultiChannelFx::setBpm(float bpm)
{
    for (int i = 0; i < m_iNumBaseFxs; ++i)
        m_fxs[i]->setBpm(bpm);
}

void MultiChannelFx::capability(FxCapability& c)
{
    // The instance's answer is overwritten: whatever the effect inside does, the wrapper itself
    // takes all channels of a block.
    m_fxs[0]->capability(c);
    c = AllChannels;
}

int MultiChannelFx::realtimeDataSize(int dataId)
{
    // The sum over the instances: two with 16 bytes each ask for a 32-byte buffer.
    int total = 0;
    for (int i = 0; i < m_iNumBaseFxs; ++i)
        total += m_fxs[i]->realtimeDataSize(dataId);
    return total;
}

int MultiChannelFx::getBinaryDataSize(int dataId)
{
    int total = 0;
    for (int i = 0; i < m_iNumBaseFxs; ++i)
        total += m_fxs[i]->getBinaryDataSize(dataId);
    return total;
}

bool MultiChannelFx::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    // The size must match the total exactly; a larger buffer is refused too. Null is accepted only
    // when there is nothing to write.
    if (bufferSize != realtimeDataSize(dataId) || (buffer == nullptr && bufferSize > 0))
        return false;
    auto* bytes = static_cast<char*>(buffer);
    bool ok = true;
    for (int i = 0; i < m_iNumBaseFxs; ++i)
    {
        const int size = m_fxs[i]->realtimeDataSize(dataId);
        // The call stands left of &&, so after a failure the remaining instances still fill their
        // pieces. The pieces lie back to back in channel order.
        ok = m_fxs[i]->getRealtimeData(dataId, bytes, size) && ok;
        bytes += size;
    }
    return ok;
}

bool MultiChannelFx::getBinaryData(int dataId, void* buffer, int bufferSize)
{
    // Same exact-size rule and back-to-back layout as getRealtimeData().
    if (bufferSize != getBinaryDataSize(dataId) || (buffer == nullptr && bufferSize > 0))
        return false;
    auto* bytes = static_cast<char*>(buffer);
    bool ok = true;
    for (int i = 0; i < m_iNumBaseFxs; ++i)
    {
        const int size = m_fxs[i]->getBinaryDataSize(dataId);
        ok = m_fxs[i]->getBinaryData(dataId, bytes, size) && ok;
        bytes += size;
    }
    return ok;
}

bool MultiChannelFx::setBinaryData(int dataId, void* buffer, int bufferSize)
{
    bool ok = true;
    // Each instance gets the whole buffer, not a slice as in getBinaryData(). After a false result
    // some instances may already have taken the data.
    for (int i = 0; i < m_iNumBaseFxs; ++i)
        ok = m_fxs[i]->setBinaryData(dataId, buffer, bufferSize) && ok;
    return ok;
}

void MultiChannelFx::setParameter(int index, float value, int channel)
{
    // Lets the channels diverge until the form without a channel sets this parameter on all of
    // them. An AllChannels effect has an instance for channel 0 only.
    if (IFxCommon* fx = channelFx(channel))
        fx->setParameter(index, value);
}

float MultiChannelFx::getParameter(int index, int channel)
{
    IFxCommon* fx = channelFx(channel);
    return fx != nullptr ? fx->getParameter(index) : 0.0f;
}

std::wstring MultiChannelFx::getParameterText(int index, int channel)
{
    IFxCommon* fx = channelFx(channel);
    return fx != nullptr ? fx->getParameterText(index) : std::wstring();
}

bool MultiChannelFx::getRealtimeData(int dataId, void* buffer, int bufferSize, int channel)
{
    IFxCommon* fx = channelFx(channel);
    return fx != nullptr && fx->getRealtimeData(dataId, buffer, bufferSize);
}

int MultiChannelFx::realtimeDataSize(int dataId, int channel)
{
    IFxCommon* fx = channelFx(channel);
    // One instance's size, not the sum that the form without a channel returns.
    return fx != nullptr ? fx->realtimeDataSize(dataId) : 0;
}

bool MultiChannelFx::getBinaryData(int dataId, void* buffer, int bufferSize, int channel)
{
    IFxCommon* fx = channelFx(channel);
    // The size check is left to the instance here.
    return fx != nullptr && fx->getBinaryData(dataId, buffer, bufferSize);
}

int MultiChannelFx::getBinaryDataSize(int dataId, int channel)
{
    IFxCommon* fx = channelFx(channel);
    return fx != nullptr ? fx->getBinaryDataSize(dataId) : 0;
}

bool MultiChannelFx::setBinaryData(int dataId, void* buffer, int bufferSize, int channel)
{
    IFxCommon* fx = channelFx(channel);
    // False means either no instance for the channel or a refusal by the instance.
    return fx != nullptr && fx->setBinaryData(dataId, buffer, bufferSize);
}
} // namespace DSPLib
