#include "fx/time/delay/fxDelayMemoryMan.h"

#include "dsp/BlockChunks.h"
#include "dsp/Glide.h"
#include "dsp/LibCommon.h"
#include "dsp/Taper.h"
#include "platform/VectorDSP.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.5f}, {0.6f}, {0.25f}, {0.5f}, {0.6f}, {1.0f}};

// cos(theta) for 0 <= theta <= 2 pi (the phase restarts every period), within 1e-7: folded to
// 0..pi/2 and a Taylor series to the 12th power there. Inline, so that the per-sample loop makes
// no call and keeps its state in registers.
constexpr float kTwoPi = 2.0f * 3.1415927f;

[[gnu::always_inline]] inline float cosOfPhase(float theta) noexcept
{
    constexpr float kPi = 3.14159265f, kHalfPi = 1.57079633f;
    const float x = std::fabs(theta - kPi); // cos(theta) = -cos(x)
    const bool far = x > kHalfPi;           // cos(x) = -cos(pi - x)
    const float a = far ? kPi - x : x, z = a * a;
    const float c =
        1.0f +
        z * (-0.5f + z * (1.0f / 24.0f +
                          z * (-1.0f / 720.0f + z * (1.0f / 40320.0f +
                                                     z * (-1.0f / 3628800.0f + z * (1.0f / 479001600.0f))))));
    return far ? c : -c;
}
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

// The cosine modulation of n samples, in samples of delay. Kept apart from the line loop, so that
// neither waits on the other.
void fxDelayMemoryMan::modulation(float* mod, int n) noexcept
{
    // Settled: neither glide moves its value any more.
    if (glideDouble(m_fRate, m_fRateTarget, 0.01) == m_fRate &&
        glideDouble(m_fDepth, m_fDepthTarget, 0.0005) == m_fDepth && m_fRate > 0.0f)
    {
        steadyModulation(mod, n);
        return;
    }
    const float fs = LibCommon::sampleRate, rateTarget = m_fRateTarget, depthTarget = m_fDepthTarget;
    float rate = m_fRate, depth = m_fDepth;
    int phase = m_iPhase;
    for (int k = 0; k < n; ++k)
    {
        rate = glideDouble(rate, rateTarget, 0.01);
        depth = glideDouble(depth, depthTarget, 0.0005);
        mod[k] = cosOfPhase(kTwoPi * rate * static_cast<float>(phase) / fs) * depth;
        // Once a period the cosine starts again at phase 0.
        if (static_cast<float>(++phase) * rate >= fs)
            phase = 0;
    }
    m_fRate = rate;
    m_fDepth = depth;
    m_iPhase = phase;
}

// The same at a fixed rate and depth: the counter's runs between restarts are found first, so
// that the cosines of a run are computed side by side.
void fxDelayMemoryMan::steadyModulation(float* mod, int n) noexcept
{
    const float fs = LibCommon::sampleRate, rate = m_fRate, depth = m_fDepth, w = kTwoPi * rate;
    int phase = m_iPhase;
    for (int k = 0; k < n;)
    {
        const int run = std::min(n - k, samplesToRestart(phase, rate, fs));
        float* m = mod + k;
        for (int i = 0; i < run; ++i)
            m[i] = w * static_cast<float>(phase + i) / fs;
        for (int i = 0; i < run; ++i)
            m[i] = cosOfPhase(m[i]) * depth;
        k += run;
        phase += run;
        if (static_cast<float>(phase) * rate >= fs)
            phase = 0;
    }
    m_iPhase = phase;
}

// The smallest j >= 1 with (phase + j) x rate >= fs in float: the samples the counter runs from
// `phase` before it restarts (rate > 0).
int fxDelayMemoryMan::samplesToRestart(int phase, float rate, float fs) noexcept
{
    const auto reaches = [=](int j) noexcept { return static_cast<float>(phase + j) * rate >= fs; };
    const double estimate = std::ceil(static_cast<double>(fs) / static_cast<double>(rate)) - phase;
    int j = static_cast<int>(std::clamp(estimate, 1.0, 1.0e9));
    while (j > 1 && reaches(j - 1))
        --j;
    while (!reaches(j))
        ++j;
    return j;
}

// out may alias in.
void fxDelayMemoryMan::processPiece(const float* in, float* out, int n) noexcept
{
    float mod[BlockChunks::kFrames], e[BlockChunks::kFrames];
    modulation(mod, n);
    GlidingDelayLine::Cursor c = m_line.cursor();
    GlidingDelayLine::Cursor next = c;
    next.glide(0.01, 1.0e-4f);
    // A delay at its time that one glide leaves there stays there.
    if (c.settled() && next.smoothed == c.smoothed)
        settledLine(c, in, mod, e, n);
    else
    {
        glidingLine(c, in, mod, e, n);
        m_eq.process(e, n);
    }
    m_line.keep(c);
    vDSP_vadd(e, 1, in, 1, out, 1, static_cast<vDSP_Length>(n));
}

void fxDelayMemoryMan::glidingLine(GlidingDelayLine::Cursor& c, const float* in, const float* mod, float* e,
                                   int n) noexcept
{
    const float gain = m_fInputGain, feedback = m_fFeedback, level = m_fLevel, longest = m_line.maxDelay();
    float delay = m_fLastDelay;
    for (int k = 0; k < n; ++k)
    {
        c.glide(0.01, 1.0e-4f);
        c.store(in[k] * gain + feedback * c.lastWet);
        c.advance();
        delay = std::clamp(mod[k] + c.smoothed, kMinimumDelay, longest);
        c.lastWet = c.readInterpolatedAt(delay);
        e[k] = c.lastWet * level;
    }
    m_fLastDelay = delay;
}

// The delay stands still: every frame's read follows from the modulation alone, so the reads
// are placed ahead of the loop that writes and reads the line.
void fxDelayMemoryMan::settledLine(GlidingDelayLine::Cursor& c, const float* in, const float* mod, float* e,
                                   int n) noexcept
{
    std::array<GlidingDelayLine::Cursor::Reading, BlockChunks::kFrames> at;
    const float longest = m_line.maxDelay(), smoothed = c.smoothed;
    float delay = m_fLastDelay;
    int slot = c.write;
    for (size_t k = 0; k < static_cast<size_t>(n); ++k)
    {
        slot = slot + 1 >= c.length ? 0 : slot + 1; // the write index after the frame's advance()
        delay = std::clamp(mod[k] + smoothed, kMinimumDelay, longest);
        at[k] = c.readingAt(delay, slot);
    }
    m_fLastDelay = delay;
    const float gain = m_fInputGain, feedback = m_fFeedback, level = m_fLevel;
    const auto echo = [&](size_t k) noexcept
    {
        c.store(in[k] * gain + feedback * c.lastWet);
        c.advance();
        c.lastWet = c.read(at[k]);
        return c.lastWet * level;
    };
    // The equaliser in the same loop, its recursions beside the line's.
    constexpr int latency = BiquadCascade::Stream::kLatency;
    BiquadCascade::Sections sections = m_eq.steps();
    BiquadCascade::Stream voicing(sections);
    int k = 0;
    for (const int head = std::min(latency, n); k < head; ++k)
        voicing.edgeStep(echo(static_cast<size_t>(k)), k, n);
    for (; k < n; ++k)
        e[k - latency] = voicing.step(echo(static_cast<size_t>(k)));
    for (; k < n + latency; ++k)
    {
        const float last = voicing.edgeStep(0.0f, k, n);
        if (k >= latency)
            e[k - latency] = last;
    }
    voicing.keep(sections);
    m_eq.keep(sections);
}
