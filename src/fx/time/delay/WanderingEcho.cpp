/*
 * Produces a wandering, equalised echo of one channel and adds it to the dry input. processBlock
 * draws a new wow offset at set intervals, and processPiece aims the line at the target plus that
 * offset. runEcho then picks one of four loop variants, which write and read the line and may
 * darken the feedback and voice the echo in the same pass. Line and filter state travel in copies
 * that are stored back after each piece.
 */
#include "fx/time/delay/WanderingEcho.h"

#include "dsp/BlockChunks.h"
#include "platform/VectorDSP.h"

#include <algorithm>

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
// The cursor, the loop filter's state and the voicing are copied into locals, so that they stay
// in registers while the loop writes the line. The voicing runs in the same loop, its
// recursions beside the line's.
template <bool darken, bool voiced>
void echoLoop(GlidingDelayLine::Cursor& cursor, float aim, const float* x, float* e, int n, float feedback,
              float level, FiltOnePole* loop, BiquadCascade::Stream* voicing) noexcept
{
    GlidingDelayLine::Cursor c = cursor;
    const float b0 = darken ? loop->getB0() : 0.0f, a1 = darken ? loop->getA1() : 0.0f;
    float y = darken ? loop->getState() : 0.0f;
    const auto echo = [&](int k) noexcept
    {
        const float out = WowOffset::tick(c, aim, x[k] + feedback * c.lastWet);
        if constexpr (darken)
        {
            // Only the feedback copy is filtered, so the first echo is undarkened and each further
            // repeat has passed the low-pass once more.
            y = b0 * out - a1 * y; // FiltOnePole's low-pass, one sample
            c.lastWet = y;
        }
        else
            c.lastWet = out;
        return out * level;
    };
    if constexpr (voiced)
    {
        constexpr int latency = BiquadCascade::Stream::kLatency;
        BiquadCascade::Stream v = *voicing;
        int k = 0;
        // The stream's output trails its input by latency frames. If that were 3 with n = 8,
        // frames 0 to 2 would give no output, frames 3 to 7 would fill e[0] to e[4], and three
        // zero inputs would flush e[5] to e[7].
        for (const int head = std::min(latency, n); k < head; ++k)
            v.edgeStep(echo(k), k, n);
        for (; k < n; ++k)
            e[k - latency] = v.step(echo(k));
        for (; k < n + latency; ++k)
        {
            const float last = v.edgeStep(0.0f, k, n);
            // When n is below the latency, the first flushing steps still belong to the lead-in
            // and have no output slot.
            if (k >= latency)
                e[k - latency] = last;
        }
        *voicing = v;
    }
    else
        for (int k = 0; k < n; ++k)
            e[k] = echo(k);
    if constexpr (darken)
        loop->setSmoothState(y);
    cursor = c;
}
} // namespace

void WanderingEcho::runEcho(GlidingDelayLine::Cursor& c, float aim, const float* x, float* e, int n,
                            float feedback, float level, FiltOnePole* loop,
                            BiquadCascade::Stream* voicing) noexcept
{
    // The choice is made once per call, so the sample loop carries no tests for the optional
    // filters; each pointer is non-null wherever its flag is true.
    if (voicing)
    {
        if (loop)
            echoLoop<true, true>(c, aim, x, e, n, feedback, level, loop, voicing);
        else
            echoLoop<false, true>(c, aim, x, e, n, feedback, level, nullptr, voicing);
    }
    else if (loop)
        echoLoop<true, false>(c, aim, x, e, n, feedback, level, loop, nullptr);
    else
        echoLoop<false, false>(c, aim, x, e, n, feedback, level, nullptr, nullptr);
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
    BiquadCascade::Sections sections = m_eq.steps();
    BiquadCascade::Stream voicing(sections);
    // The limit applies to target and offset together, so a target already at the longest delay
    // does not wander.
    runEcho(c, m_line.limited(c.target + m_fWowOffset), in, e, n, m_fFeedback, m_fLevel,
            m_bDarkenRepeats ? &m_loopLowPass : nullptr, &voicing);
    m_line.keep(c);
    // The history goes back in two steps, from the stream to the sections and from there to the
    // equaliser.
    voicing.keep(sections);
    m_eq.keep(sections);
    // The dry input is still apart here, so an override shapes the echo alone.
    shapeEcho(e, n);
    vDSP_vadd(e, 1, in, 1, out, 1, static_cast<vDSP_Length>(n));
}
