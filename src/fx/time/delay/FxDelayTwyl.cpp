/*
 * Adds one feedback echo to the dry input. processBlock cuts the stream into stretches, sets the
 * wander offset where each begins and passes pieces to processPiece, which glides the delay,
 * writes and reads the line, equalises the echo and mixes it in. The equaliser follows the colour
 * switch at the next piece, the offset only at the next draw.
 */
#include "fx/time/delay/FxDelayTwyl.h"

#include "dsp/BlockChunks.h"
#include "dsp/LibCommon.h"
#include "dsp/Taper.h"
#include "platform/VectorDSP.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.6f}, {0.6f}, {0.0f}, {0.6f}};
} // namespace

FxDelayTwyl::FxDelayTwyl() : DelayEffect({0, 1, 2, 3}, SyncSense::AtOrAboveHalf)
{
    defineParameters(kParameters);
    m_fSync = 0.0f;
    m_wander.setRange(kWanderLow, kWanderHigh);
    m_line.resize(LibCommon::sampleRate);
    m_eq.design();
    // A new instance glides from 0.1 s (time 0, free) to its default time.
    m_line.setTarget(samplesOf(0.1));
    m_line.snapToTarget();
    reapplyParameters({2, 1, 0, 4, 3});
}

void FxDelayTwyl::onSampleRateChanged()
{
    m_line.resize(LibCommon::sampleRate);
    m_eq.design();
    // The target is held in samples, so the time is worked out again: 0.1 s is 4410 samples at
    // 44.1 kHz but 4800 at 48 kHz.
    reapplyParameters({2, 1, 0, 4, 3});
}

void FxDelayTwyl::clearFilters() noexcept
{
    m_eq.clear();
}

void FxDelayTwyl::reset()
{
    DelayEffect::reset();
    m_wander.restart();
}

void FxDelayTwyl::seedWander(uint32_t seed) noexcept
{
    m_wander.seed(seed);
}

void FxDelayTwyl::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        m_line.setTarget(synced() ? noteSamples(value) : samplesOf(0.9 * audioTaper(value) + 0.1));
        break;
    case 4:
        m_fColour = value;
        break;
    default:
        DelayEffect::applyParameter(index, value);
        break;
    }
}

std::wstring FxDelayTwyl::getParameterText(int index)
{
    switch (index)
    {
    case 0:
        return noteOr(param(0), milliseconds(m_line.target()));
    case 4:
        return onOff(colourOn());
    default:
        return DelayEffect::getParameterText(index);
    }
}

void FxDelayTwyl::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    forEachStretch(
        p, kWanderFrames, m_wander.untilDraw(),
        [this]() noexcept { m_fOffset = colourOn() ? m_wander.draw() : 0.0f; },
        [this](const float* in, float* out, int n) noexcept { processPiece(in, out, n); });
}

// The echo, through the colour EQ when it is on, plus the dry input; out may alias in.
void FxDelayTwyl::processPiece(const float* in, float* out, int n) noexcept
{
    float wet[BlockChunks::kFrames];
    GlidingDelayLine::Cursor c = m_line.cursor();
    const float feedback = m_fFeedback, level = m_fLevel;
    // Limited again, because the offset could carry a long target past the end of the line.
    const float aim = m_line.limited(c.target + m_fOffset);
    // The glide is skipped only when the delay stands at its target and the aim is that same
    // target.
    const bool gliding = !(c.settled() && aim == c.target);
    for (int k = 0; k < n; ++k)
    {
        if (gliding)
            c.glide(aim, 0.001, 1.0e-5f);
        // Feedback takes the read before level and equaliser, so neither compounds from repeat to
        // repeat.
        c.store(in[k] + feedback * c.lastWet);
        c.advance();
        c.lastWet = c.readInterpolated();
        wet[k] = c.lastWet * level;
    }
    m_line.keep(c);
    if (colourOn())
        m_eq.process(wet, n);
    vDSP_vadd(wet, 1, in, 1, out, 1, static_cast<vDSP_Length>(n));
}
