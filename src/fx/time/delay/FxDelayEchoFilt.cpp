/*
 * Runs an echo whose sum with the dry signal passes a moving band-pass, then adds the dry signal
 * again. processBlock() cuts the block where a sweep step is due, and processPiece() handles each
 * stretch with one fixed filter centre. The sweep is a table index that advances per step and
 * scales the span between the floor and m_fTop, so knob 3 changes the sweep's height without
 * rebuilding the table.
 */
#include "fx/time/delay/FxDelayEchoFilt.h"

#include "dsp/BlockChunks.h"
#include "dsp/LibCommon.h"
#include "dsp/OutputGuard.h"
#include "platform/VectorDSP.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.6f}, {0.6f}, {0.5f}, {1.0f}};
constexpr float kSweepFloor = 500.0f; // Hz
} // namespace

FxDelayEchoFilt::FxDelayEchoFilt() : DelayEffect({0, 1, 2, 4}, SyncSense::AtOrBelowHalf)
{
    defineParameters(kParameters);
    onSampleRateChanged();
    m_line.setWriteIndex(0);
    restartSweep();
}

// The player's settings stay across a rate change; the delay starts at its time, as in a new
// instance, rather than gliding there from a length in samples of the old rate.
void FxDelayEchoFilt::onSampleRateChanged()
{
    m_line.resize(LibCommon::sampleRate);
    reapplyParameters({2, 1, 3, 0, 4});
    m_line.snapToTarget();
    buildSweep();
}

void FxDelayEchoFilt::buildSweep()
{
    const int n = std::max(1, static_cast<int>(LibCommon::sampleRate / 100.0f));
    if (n != m_sweep.size())
    {
        // A new length could leave the old position past the end, so the sweep restarts with it.
        m_sweep.resizeTo(n);
        restartSweep();
    }
    for (int i = 0; i < n; ++i)
        m_sweep[i] = std::sin(LibCommon::pi * static_cast<float>(i) / static_cast<float>(n));
}

void FxDelayEchoFilt::reset()
{
    DelayEffect::reset();
    restartSweep();
}

void FxDelayEchoFilt::restartSweep() noexcept
{
    // From -1 the first step lands on entry 0, and having no frames left makes that step due at
    // once.
    m_iSweepPos = -1;
    m_iUntilStep = 0;
}

void FxDelayEchoFilt::nextSweepStep() noexcept
{
    if (++m_iSweepPos >= m_sweep.size())
        m_iSweepPos = 0;
}

void FxDelayEchoFilt::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        m_line.setTarget(synced() ? noteSamples(value) : samplesOf(0.9 * value + 0.1));
        break;
    case 3:
        m_fTop = 5800.0f * value + 700.0f;
        break;
    default:
        DelayEffect::applyParameter(index, value);
        break;
    }
}

std::wstring FxDelayEchoFilt::getParameterText(int index)
{
    if (index == 0)
        return noteOr(param(0), milliseconds(m_line.target()));
    return DelayEffect::getParameterText(index);
}

float FxDelayEchoFilt::sweepCentre() const noexcept
{
    // Before the first step the index is -1, so it is raised to 0. With knob 3 at 0.5 the top is
    // 3600 Hz: the sweep starts at 500 Hz and peaks near 3600 Hz.
    return (m_fTop - kSweepFloor) * m_sweep[std::max(m_iSweepPos, 0)] + kSweepFloor;
}

void FxDelayEchoFilt::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    forEachStretch(
        p, kSweepFrames, m_iUntilStep, [this]() noexcept { nextSweepStep(); },
        [this](const float* in, float* out, int n) noexcept { processPiece(in, out, n); });
}

// out = in + bandpass(echo x level + in); out may alias in.
void FxDelayEchoFilt::processPiece(const float* in, float* out, int n) noexcept
{
    float sum[BlockChunks::kFrames];
    GlidingDelayLine::Cursor c = m_line.cursor();
    const float feedback = m_fFeedback, level = m_fLevel;
    const bool gliding = !c.settled();
    for (int k = 0; k < n; ++k)
    {
        const float x = in[k];
        if (gliding)
            c.glide(0.01, 1.0e-4f);
        c.store(x + feedback * c.lastWet);
        c.lastWet = c.readWhole();
        c.advance();
        sum[k] = c.lastWet * level + x;
    }
    m_line.keep(c);
    m_band.setBP(0.0f, sweepCentre(), 2.0f);
    m_band.process(sum, sum, static_cast<unsigned>(n));
    // The filtered sum has its own buffer because out may overwrite in, and the dry input is
    // needed again here.
    vDSP_vadd(sum, 1, in, 1, out, 1, static_cast<vDSP_Length>(n));
}
