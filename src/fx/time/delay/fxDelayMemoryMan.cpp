#include "fx/time/delay/fxDelayMemoryMan.h"

#include "dsp/BlockChunks.h"
#include "dsp/Glide.h"
#include "dsp/LibCommon.h"
#include "dsp/Taper.h"
#include "platform/VectorDSP.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.5f}, {0.6f}, {0.25f}, {0.5f}, {0.6f}, {1.0f}};
} // namespace

// The sync value starts free (1), as its default: the first delay, from time 0, is 1 ms, and
// the delay glides from there to its default time.
fxDelayMemoryMan::fxDelayMemoryMan() : DelayEffect({5, 2, 0, 6}, SyncSense::AtOrBelowHalf)
{
    defineParameters(kParameters);
    m_line.resize(LibCommon::sampleRate);
    m_line.setTarget(samplesOf(0.001));
    m_line.snapToTarget();
    onSampleRateChanged();
}

// The line takes the new rate's length, silent; the delay glides from its old length in samples
// to the new time.
void fxDelayMemoryMan::onSampleRateChanged()
{
    m_line.resize(LibCommon::sampleRate);
    m_eq.design();
    reapplyParameters({0, 1, 2, 5, 3, 4, 6});
}

void fxDelayMemoryMan::reset()
{
    DelayEffect::reset();
    m_line.snapToTarget();
    m_fRate = m_fRateTarget;
    m_fDepth = m_fDepthTarget;
    m_iPhase = 0;
}

void fxDelayMemoryMan::applyParameter(int index, float value)
{
    switch (index)
    {
    case 1:
        m_fInputGain = std::pow(10.0f, (30.0f * value - 15.0f) / 20.0f);
        break;
    case 3:
        m_fRateTarget = static_cast<float>(9.9 * static_cast<double>(audioTaper(value)) + 0.1);
        break;
    case 4:
        m_fDepthTarget = LibCommon::sampleRate * m_fDepthFactor * value;
        break;
    case 5:
        m_line.setTarget(synced() ? noteSamples(value) : samplesOf(0.999 * value + 0.001));
        break;
    default:
        DelayEffect::applyParameter(index, value);
        break;
    }
}

std::wstring fxDelayMemoryMan::getParameterText(int index)
{
    if (index == 5)
        return noteOr(param(5), milliseconds(m_line.target()));
    return DelayEffect::getParameterText(index);
}

void fxDelayMemoryMan::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    forEachPiece(p, [this](const float* in, float* out, int n) noexcept { processPiece(in, out, n); });
}

// out may alias in.
void fxDelayMemoryMan::processPiece(const float* in, float* out, int n) noexcept
{
    constexpr float kTwoPi = 2.0f * 3.1415927f;
    float e[BlockChunks::kFrames];
    GlidingDelayLine::Cursor c = m_line.cursor();
    const float gain = m_fInputGain, feedback = m_fFeedback, level = m_fLevel;
    const float fs = LibCommon::sampleRate, longest = m_line.maxDelay();
    float rate = m_fRate, depth = m_fDepth, delay = m_fLastDelay;
    int phase = m_iPhase;
    for (int k = 0; k < n; ++k)
    {
        c.glide(0.01, 1.0e-4f);
        c.store(in[k] * gain + feedback * c.lastWet);
        c.advance();
        rate = glideDouble(rate, m_fRateTarget, 0.01);
        depth = glideDouble(depth, m_fDepthTarget, 0.0005);
        const float modulation = std::cos(kTwoPi * rate * static_cast<float>(phase) / fs) * depth;
        if (static_cast<float>(++phase) * rate >= fs)
            phase = 0;
        delay = std::clamp(modulation + c.smoothed, kMinimumDelay, longest);
        c.lastWet = c.readInterpolatedAt(delay);
        e[k] = c.lastWet * level;
    }
    m_line.keep(c);
    m_fRate = rate;
    m_fDepth = depth;
    m_iPhase = phase;
    m_fLastDelay = delay;
    m_eq.process(e, n);
    vDSP_vadd(e, 1, in, 1, out, 1, static_cast<vDSP_Length>(n));
}
