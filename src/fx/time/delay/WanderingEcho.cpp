#include "fx/time/delay/WanderingEcho.h"

#include "dsp/BlockChunks.h"
#include "platform/VectorDSP.h"

void WanderingEcho::reset()
{
    DelayEffect::reset();
    m_line.snapToTarget();
    m_wow.restart();
}

void WanderingEcho::designFilters() noexcept
{
    m_eq.design(m_voicing);
    m_loopLowPass.setLPF(3000.0f);
}

void WanderingEcho::clearFilters() noexcept
{
    m_eq.clear();
    m_loopLowPass.setSmoothState(0.0f);
}

namespace
{
// The cursor and the loop filter's state are copied into locals, so that they stay in registers
// while the loop writes the line.
template <bool darken>
void echoLoop(GlidingDelayLine::Cursor& cursor, float aim, const float* x, float* e, int n, float feedback,
              float level, FiltOnePole* loop) noexcept
{
    GlidingDelayLine::Cursor c = cursor;
    const float b0 = darken ? loop->getB0() : 0.0f, a1 = darken ? loop->getA1() : 0.0f;
    float y = darken ? loop->getState() : 0.0f;
    for (int k = 0; k < n; ++k)
    {
        const float out = WowOffset::tick(c, aim, x[k] + feedback * c.lastWet);
        e[k] = out * level;
        if constexpr (darken)
        {
            y = b0 * out - a1 * y; // FiltOnePole's low-pass, one sample
            c.lastWet = y;
        }
        else
            c.lastWet = out;
    }
    if constexpr (darken)
        loop->setSmoothState(y);
    cursor = c;
}
} // namespace

void WanderingEcho::runEcho(GlidingDelayLine::Cursor& c, float aim, const float* x, float* e, int n,
                            float feedback, float level, FiltOnePole* loop) noexcept
{
    if (loop)
        echoLoop<true>(c, aim, x, e, n, feedback, level, loop);
    else
        echoLoop<false>(c, aim, x, e, n, feedback, level, nullptr);
}

void WanderingEcho::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    forEachStretch(
        p, WowOffset::kFrames, m_wow.untilDraw(), [this]() noexcept { m_fWowOffset = m_wow.draw(); },
        [this](const float* in, float* out, int n) noexcept { processPiece(in, out, n); });
}

// out may alias in.
void WanderingEcho::processPiece(const float* in, float* out, int n) noexcept
{
    float e[BlockChunks::kFrames];
    GlidingDelayLine::Cursor c = m_line.cursor();
    runEcho(c, m_line.limited(c.target + m_fWowOffset), in, e, n, m_fFeedback, m_fLevel,
            m_bDarkenRepeats ? &m_loopLowPass : nullptr);
    m_line.keep(c);
    m_eq.process(e, n);
    shapeEcho(e, n);
    vDSP_vadd(e, 1, in, 1, out, 1, static_cast<vDSP_Length>(n));
}
