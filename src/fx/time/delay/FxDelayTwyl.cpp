#include "fx/time/delay/FxDelayTwyl.h"

#include "dsp/BlockChunks.h"
#include "dsp/LibCommon.h"
#include "dsp/OutputGuard.h"

#include <algorithm>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.6f}, {0.6f}, {0.0f}, {0.6f}};

// The audio taper, in float.
float taper(float v) noexcept
{
    return 0.37623838f * v + 0.31467932f * v * v + 0.16335705f * v * v * v + 0.1445363f * v * v * v * v;
}
} // namespace

FxDelayTwyl::FxDelayTwyl() : DelayEffect({0, 1, 2, 3}, SyncSense::AtOrAboveHalf)
{
    defineParameters(kParameters);
    m_fSync = 0.0f;
    m_line.resize(LibCommon::sampleRate);
    designFilters();
    // A new instance glides from 0.1 s (time 0, free) to its default time.
    m_line.setTarget(samplesOf(0.1));
    m_line.snapToTarget();
    reapplyParameters({2, 1, 0, 4, 3});
}

void FxDelayTwyl::onSampleRateChanged()
{
    m_line.resize(LibCommon::sampleRate);
    designFilters();
    reapplyParameters({2, 1, 0, 4, 3});
}

void FxDelayTwyl::designFilters() noexcept
{
    m_eq[0].setHP(0.0f, 80.0f, 1.24f);
    m_eq[1].setPK(-4.05f, 251.0f, 1.0f);
    m_eq[2].setPK(1.92f, 774.0f, 0.38f);
    m_eq[3].setPK(-2.69f, 1600.0f, 1.0f);
}

void FxDelayTwyl::clearFilters() noexcept
{
    for (FiltBiQuad& f : m_eq)
        f.clearBuffer();
}

void FxDelayTwyl::reset()
{
    DelayEffect::reset();
    seedWander(m_seed);
}

void FxDelayTwyl::seedWander(uint32_t seed) noexcept
{
    m_seed = seed;
    m_random.seed(seed);
    m_iUntilDraw = 0;
}

void FxDelayTwyl::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        m_line.setTarget(synced() ? noteSamples(value) : samplesOf(0.9 * taper(value) + 0.1));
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

float FxDelayTwyl::drawOffset() noexcept
{
    const double r = static_cast<double>(m_random() - std::minstd_rand::min()) /
                     (static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min()) + 1.0);
    return static_cast<float>(kWanderLow + (kWanderHigh - kWanderLow) * r);
}

void FxDelayTwyl::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    forEachStretch(
        p, kWanderFrames, m_iUntilDraw, [this]() noexcept { m_fOffset = colourOn() ? drawOffset() : 0.0f; },
        [this](const float* in, float* out, int n) noexcept { processPiece(in, out, n); });
}

// The echo, through the colour EQ when it is on, plus the dry input; out may alias in. The EQ
// runs inside the loop (the block path's arithmetic), so that its four recursions overlap
// with the glide's.
void FxDelayTwyl::processPiece(const float* in, float* out, int n) noexcept
{
    GlidingDelayLine::Cursor c = m_line.cursor();
    const float feedback = m_fFeedback, level = m_fLevel;
    const float aim = m_line.limited(c.target + m_fOffset);
    const bool gliding = !(c.settled() && aim == c.target);
    const bool coloured = colourOn();
    BiquadStep eq[4] = {m_eq[0].blockStep(), m_eq[1].blockStep(), m_eq[2].blockStep(), m_eq[3].blockStep()};
    for (int k = 0; k < n; ++k)
    {
        const float x = in[k];
        if (gliding)
            c.glide(aim, 0.001, 1.0e-5f);
        c.store(x + feedback * c.lastWet);
        c.advance();
        c.lastWet = c.readInterpolated();
        float wet = c.lastWet * level;
        if (coloured)
            wet = eq[3].tick(eq[2].tick(eq[1].tick(eq[0].tick(wet))));
        out[k] = wet + x;
    }
    m_line.keep(c);
    if (coloured)
        for (int i = 0; i < 4; ++i)
            m_eq[i].keepBlockHistory(eq[i]);
}
