#include "fx/time/delay/FxDelayMultiHead.h"

#include "dsp/FxFormat.h"
#include "dsp/LibCommon.h"
#include "dsp/OutputGuard.h"

#include <algorithm>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.6f}, {0.6f}, {0.63f}, {1.0f}};

// The wet sample of a head mode from heads 1, 2 and 3.
float mix(int mode, float h1, float h2, float h3) noexcept
{
    switch (mode)
    {
    case 0:
        return (h1 + h3) / 2.0f;
    case 1:
        return (h1 + h2) / 2.0f;
    case 2:
        return (h2 + h3) / 2.0f;
    default:
        return (h1 + h2 + h3) / 3.0f;
    }
}
} // namespace

FxDelayMultiHead::FxDelayMultiHead() : DelayEffect({0, 1, 2, 4}, SyncSense::AtOrBelowHalf)
{
    defineParameters(kParameters);
    onSampleRateChanged();
    m_line.setWriteIndex(0);
}

// The player's settings stay across a rate change; the delay starts at its time, as in a new
// instance, rather than gliding there from a length in samples of the old rate.
void FxDelayMultiHead::onSampleRateChanged()
{
    m_line.resize(LibCommon::sampleRate);
    reapplyParameters({2, 1, 3, 0, 4});
    m_line.snapToTarget();
}

void FxDelayMultiHead::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        m_line.setTarget(synced() ? noteSamples(value, 3.0 * 0.25) : samplesOf(2.9 * value + 0.1));
        break;
    case 3:
        m_iMode = std::clamp(static_cast<int>(3.999 * static_cast<double>(value)), 0, 3);
        break;
    default:
        DelayEffect::applyParameter(index, value);
        break;
    }
}

std::wstring FxDelayMultiHead::getParameterText(int index)
{
    switch (index)
    {
    case 0:
        return noteOr(param(0), milliseconds(m_line.target() / 3.0));
    case 3:
        return wstringWithFormat(L"%d", m_iMode + 1);
    default:
        return DelayEffect::getParameterText(index);
    }
}

void FxDelayMultiHead::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const int n = p.iFrames;
    const float* in = p.in[0];
    float* out = p.out[0];
    GlidingDelayLine::Cursor c = m_line.cursor();
    const float feedback = m_fFeedback, level = m_fLevel;
    const int mode = m_iMode;
    const bool gliding = !c.settled();
    for (int k = 0; k < n; ++k)
    {
        const float x = in[k];
        if (gliding)
            c.glide(0.0001, 1.0e-5f);
        c.store(x + feedback * c.lastWet);
        // The heads lie within the line: 3 e never exceeds the limited delay.
        const auto e = static_cast<int>(static_cast<double>(c.smoothed) / 3.0);
        c.lastWet = mix(mode, c.tap(e), c.tap(2 * e), c.tap(3 * e));
        c.advance();
        out[k] = c.lastWet * level + x;
    }
    m_line.keep(c);
    OutputGuard::clean(out, n); // a tail decays through the subnormal range
}
