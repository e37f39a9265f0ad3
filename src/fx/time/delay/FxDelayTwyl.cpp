#include "fx/time/delay/FxDelayTwyl.h"

#include "dsp/BlockChunks.h"
#include "dsp/LibCommon.h"
#include "dsp/OutputGuard.h"
#include "platform/VectorDSP.h"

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

// The echo, through the colour EQ when it is on, plus the dry input; out may alias in.
void FxDelayTwyl::processPiece(const float* in, float* out, int n) noexcept
{
    float wet[BlockChunks::kFrames];
    GlidingDelayLine::Cursor c = m_line.cursor();
    const float feedback = m_fFeedback, level = m_fLevel;
    const float aim = m_line.limited(c.target + m_fOffset);
    const bool gliding = !(c.settled() && aim == c.target);
    for (int k = 0; k < n; ++k)
    {
        if (gliding)
            c.glide(aim, 0.001, 1.0e-5f);
        c.store(in[k] + feedback * c.lastWet);
        c.advance();
        c.lastWet = c.readInterpolated();
        wet[k] = c.lastWet * level;
    }
    m_line.keep(c);
    if (colourOn())
        colour(wet, n);
    vDSP_vadd(wet, 1, in, 1, out, 1, static_cast<vDSP_Length>(n));
}

// The four sections in series over x in place, each with its block path's arithmetic. Skewed:
// section s works on sample k - s, so that the four recursions run side by side instead of one
// waiting for the other.
void FxDelayTwyl::colour(float* x, int n) noexcept
{
    BiquadStep eq[4] = {m_eq[0].blockStep(), m_eq[1].blockStep(), m_eq[2].blockStep(), m_eq[3].blockStep()};
    float o0 = 0.0f, o1 = 0.0f, o2 = 0.0f; // outputs of sections 0 to 2 waiting for the next
    for (int k = 0; k < n + 3; ++k)
    {
        if (k >= 3)
            x[k - 3] = eq[3].tick(o2);
        if (k >= 2 && k - 2 < n)
            o2 = eq[2].tick(o1);
        if (k >= 1 && k - 1 < n)
            o1 = eq[1].tick(o0);
        if (k < n)
            o0 = eq[0].tick(x[k]);
    }
    for (int i = 0; i < 4; ++i)
        m_eq[i].keepBlockHistory(eq[i]);
}
