/*
 * Turns a block into the dry signal plus a wandering tape echo. The block is cut where a wow
 * stretch ends; a new offset is drawn there for each channel, left first, and the pieces between
 * run through echo() into local buffers, which spread() mixes with the input. Parameter changes
 * set the gains, delay targets and filter coefficients that later pieces use. Lines, filters and
 * the frames left in the wow stretch carry over between blocks, so pieces must run in stream
 * order.
 */
#include "fx/time/delay/fxDelayEchoplex.h"

#include "dsp/BlockChunks.h"
#include "dsp/LibCommon.h"
#include "dsp/OutputGuard.h"
#include "dsp/Taper.h"
#include "fx/time/delay/WanderingEcho.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.5f}, {0.6f}, {0.6f}, {0.75f}, {0.5f}, {0.5f}, {0.5f}, {1.0f}};
} // namespace

fxDelayEchoplex::fxDelayEchoplex() : DelayEffect({3, 1, 2, 7}, SyncSense::AtOrBelowHalf)
{
    defineParameters(kParameters);
    for (int s = 0; s < 2; ++s)
        line(s).resize(LibCommon::sampleRate);
    designFilters();
    reapplyParameters({0, 2, 1, 3, 4, 5, 6, 7});
}

// The lines take the new rate's length, silent; the delays glide from their old length in
// samples to the new times.
void fxDelayEchoplex::onSampleRateChanged()
{
    for (int s = 0; s < 2; ++s)
        line(s).resize(LibCommon::sampleRate);
    designFilters();
    reapplyParameters({2, 1, 3, 4, 5, 7});
}

void fxDelayEchoplex::designFilters() noexcept
{
    for (Side& s : m_side)
    {
        s.highPass.setHPF(20.0f);
        s.eq.design();
        s.loopLowPass.setLPF(3000.0f);
    }
}

// Silent lines and filters; the delays stand at their times and the wow starts again, so that
// the same input gives the same output.
void fxDelayEchoplex::reset()
{
    DelayEffect::reset();
    for (int s = 0; s < 2; ++s)
    {
        line(s).clear();
        // The last wet sample feeds the next frame's write; left over, it would put an old echo
        // into the cleared line.
        line(s).setLastWet(0.0f);
        line(s).snapToTarget();
    }
    m_wow.restart();
}

void fxDelayEchoplex::clearFilters() noexcept
{
    for (Side& s : m_side)
    {
        s.highPass.clear();
        s.loopLowPass.setSmoothState(0.0f);
        s.tone.clearBuffer();
        s.bass.clearBuffer();
        s.eq.clear();
    }
    // Designed again after clearing, so that these filters start with their coefficients in place.
    // The tone and bass shelves get theirs from parameters 4 and 5 instead.
    designFilters();
}

void fxDelayEchoplex::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        m_fInputGain = knobGain(value);
        break;
    case 1:
        // Scaled before the base class takes it: the default 0.6 becomes 0.51, and full feedback
        // stays below 1.
        DelayEffect::applyParameter(index, 0.85f * value);
        break;
    case 3:
    {
        // In seconds when free: the taper adds up to about 0.62 to a floor of 0.08. Both lines get
        // the same target, so only the wow sets their delays apart.
        const float samples = synced() ? noteSamples(value) : samplesOf(0.62 * audioTaper(value) + 0.08);
        for (int s = 0; s < 2; ++s)
            line(s).setTarget(samples);
        break;
    }
    // Both shelves map the knob alike: 0 gives -10, 0.5 gives 0 and 1 gives +10.
    case 4:
        for (Side& s : m_side)
            s.tone.setLS(20.0f * value - 10.0f, 2500.0f, 0.7f);
        break;
    case 5:
        for (Side& s : m_side)
            s.bass.setLS(20.0f * value - 10.0f, 150.0f, 0.7f);
        break;
    case 6:
        m_fSpread = value;
        break;
    default:
        DelayEffect::applyParameter(index, value);
        break;
    }
}

std::wstring fxDelayEchoplex::getParameterText(int index)
{
    if (index == 3)
    {
        return noteOr(param(3), milliseconds(m_line.target()));
    }
    return DelayEffect::getParameterText(index);
}

void fxDelayEchoplex::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const int n = p.iFrames, channels = std::min(p.iChannels, 2);
    if (n <= 0 || channels <= 0)
        return;
    // The countdown is passed by reference and outlives the block: with 300-frame blocks, the
    // first draws at its start and leaves 212 frames, so the second draws after its frame 212.
    forEachStretchOf(
        n, WowOffset::kFrames, m_wow.untilDraw(),
        [this, channels]() noexcept
        {
            for (int ch = 0; ch < channels; ++ch)
                m_side[ch].wowOffset = m_wow.draw();
        },
        [this, &p](int offset, int m) noexcept { processPiece(p, offset, m); });
    finishStereo(p);
}

void fxDelayEchoplex::processPiece(const IFxCommon::ProcessParam& p, int offset, int n) noexcept
{
    // A piece must not be longer than BlockChunks::kFrames, the size of these buffers.
    float eL[BlockChunks::kFrames], eR[BlockChunks::kFrames];
    const float* x[2] = {p.in[0] + offset, p.iChannels >= 2 ? p.in[1] + offset : nullptr};
    float* y[2] = {p.out[0] + offset, p.iChannels >= 2 ? p.out[1] + offset : nullptr};
    echo(0, x[0], eL, n);
    if (p.iChannels < 2)
    {
        for (int k = 0; k < n; ++k)
            y[0][k] = x[0][k] + eL[k];
        return;
    }
    // Both echoes are finished before spread() writes, since an output may be an input.
    echo(1, x[1], eR, n);
    const float* e[2] = {eL, eR};
    spread(x, e, y, n);
}

void fxDelayEchoplex::echo(int side, const float* x, float* e, int n) noexcept
{
    Side& s = m_side[side];
    GlidingDelayLine& l = line(side);
    const auto count = static_cast<unsigned>(n);
    float work[BlockChunks::kFrames];
    for (int k = 0; k < n; ++k)
        work[k] = x[k] * m_fInputGain;
    s.highPass.HPF_Process(work, work, count);
    m_saturation.process(work, work, count);
    // The cursor is a working copy: without keep() the line would lose its new write position,
    // smoothed delay and last wet sample. The wow range is positive, so the offset lengthens the
    // delay before limiting.
    GlidingDelayLine::Cursor c = l.cursor();
    WanderingEcho::runEcho(c, l.limited(c.target + s.wowOffset), work, e, n, m_fFeedback, m_fLevel,
                           &s.loopLowPass);
    l.keep(c);
    // These filters lie outside the feedback loop, so they colour each repeat once rather than
    // cumulatively.
    s.tone.vDSP_process(e, e, count);
    s.bass.vDSP_process(e, e, count);
    s.eq.process(e, n);
}

// Spread 0.5: each side its own echo; towards 0 the right echo moves to the left, towards 1
// the left echo to the right. The outputs may alias the inputs.
void fxDelayEchoplex::spread(const float* const* x, const float* const* e, float* const* y,
                             int n) const noexcept
{
    const float s = m_fSpread;
    if (s > 0.5f)
    {
        // At 0.75 half the left echo stays and half crosses; at 1 it has all moved right. The dry
        // signals never cross.
        const float keep = 2.0f * (1.0f - s), cross = 2.0f * (s - 0.5f);
        for (int k = 0; k < n; ++k)
        {
            const float l = e[0][k];
            y[0][k] = x[0][k] + keep * l;
            y[1][k] = x[1][k] + e[1][k] + cross * l;
        }
        return;
    }
    const float cross = 2.0f * (0.5f - s), keep = 2.0f * s;
    for (int k = 0; k < n; ++k)
    {
        const float r = e[1][k];
        y[0][k] = x[0][k] + e[0][k] + cross * r;
        y[1][k] = x[1][k] + keep * r;
    }
}
