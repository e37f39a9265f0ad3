/*
 * Runs two delay lines whose feedback crosses over, so a sound heard on one side is written into
 * the other. Each side has its own time, set through sideTime from parameter 0 or 1, while the
 * base class handles the remaining parameters. processBlock picks the mono or stereo loop by
 * channel count; both loops work on cursor copies that must be handed back with keep, or the next
 * block would repeat old positions.
 */
#include "fx/time/delay/FxPingPongDelay.h"

#include "dsp/LibCommon.h"
#include "dsp/OutputGuard.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.4f}, {0.6f}, {0.6f}, {0.6f}, {1.0f}};

// Both smoothed delays glide at 0.01 a sample; a settled one stays exactly where it is.
void glideBoth(GlidingDelayLine::Cursor& l, GlidingDelayLine::Cursor& r, bool gliding) noexcept
{
    if (!gliding)
        return;
    l.glide(0.01, 1.0e-4f);
    r.glide(0.01, 1.0e-4f);
}
} // namespace

FxPingPongDelay::FxPingPongDelay() : DelayEffect({0, 2, 3, 4}, SyncSense::AtOrBelowHalf)
{
    defineParameters(kParameters);
    m_line.resize(LibCommon::sampleRate);
    m_right.resize(LibCommon::sampleRate);
    reapplyParameters({0, 1, 2, 3, 4});
    // The first pass sets the times before sync (4); this one works them out again with the sync
    // setting already applied.
    onSampleRateChanged();
}

void FxPingPongDelay::onSampleRateChanged()
{
    m_line.resize(LibCommon::sampleRate);
    m_right.resize(LibCommon::sampleRate);
    reapplyParameters({0, 1, 2, 3});
}

void FxPingPongDelay::reset()
{
    DelayEffect::reset();
    m_right.clear();
    // Clearing a line leaves its last wet sample, which would otherwise feed one old value into
    // the left line.
    m_right.setLastWet(0.0f);
}

void FxPingPongDelay::onBpmChanged()
{
    reapplyParameters({0, 1});
}

float FxPingPongDelay::sideTime(float value) const noexcept
{
    // Free times run from 0.01 s at 0 to 0.4 s at 1; the default 0.4 gives 0.166 s, about 7321
    // samples at 44.1 kHz.
    return synced() ? noteSamples(value) : samplesOf(0.39 * value + 0.01);
}

void FxPingPongDelay::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        m_line.setTarget(sideTime(value));
        break;
    case 1:
        m_right.setTarget(sideTime(value));
        break;
    default:
        DelayEffect::applyParameter(index, value);
        break;
    }
}

std::wstring FxPingPongDelay::getParameterText(int index)
{
    if (index == 0 || index == 1)
    {
        const GlidingDelayLine& line = side(index);
        return noteOr(param(index), line, milliseconds(line.target()));
    }
    return DelayEffect::getParameterText(index);
}

void FxPingPongDelay::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const int n = p.iFrames;
    if (n <= 0 || p.iChannels <= 0)
        return;
    if (p.iChannels == 1)
        processMono(p.in[0], p.out[0], n);
    else
        processStereo(p.in[0], p.in[1], p.out[0], p.out[1], n);
    finishStereo(p);
}

void FxPingPongDelay::processMono(const float* in, float* out, int n) noexcept
{
    GlidingDelayLine::Cursor l = m_line.cursor(), r = m_right.cursor();
    const float feedback = m_fFeedback;
    // Half the level on the sum of both sides gives their average: reads of 0.4 and 0.2 at level
    // 0.6 add 0.6 x 0.3 = 0.18 to the dry sample.
    const double half = static_cast<double>(m_fLevel * 0.5f);
    const bool gliding = !(l.settled() && r.settled());
    for (int k = 0; k < n; ++k)
    {
        const float x = in[k];
        glideBoth(l, r, gliding);
        const float toLeft = x + feedback * r.lastWet;
        r.store(x + feedback * l.lastWet);
        l.store(toLeft);
        l.advance();
        r.advance();
        l.lastWet = l.readInterpolated();
        r.lastWet = r.readInterpolated();
        out[k] = static_cast<float>((static_cast<double>(l.lastWet) + r.lastWet) * half + x);
    }
    m_line.keep(l);
    m_right.keep(r);
}

void FxPingPongDelay::processStereo(const float* inL, const float* inR, float* outL, float* outR,
                                    int n) noexcept
{
    GlidingDelayLine::Cursor l = m_line.cursor(), r = m_right.cursor();
    const float feedback = m_fFeedback, level = m_fLevel;
    const bool gliding = !(l.settled() && r.settled());
    for (int k = 0; k < n; ++k)
    {
        // Both inputs are read before either output is written, so the block may be processed in
        // place.
        const float xl = inL[k], xr = inR[k];
        glideBoth(l, r, gliding);
        // Both writes use the previous frame's reads, so they must come before lastWet is
        // replaced. With feedback 0.6, a left impulse of 1 returns on the left as 1, then on the
        // right as 0.6, then on the left as 0.36.
        const float toLeft = xl + feedback * r.lastWet;
        r.store(xr + feedback * l.lastWet);
        l.store(toLeft);
        l.advance();
        r.advance();
        l.lastWet = l.readInterpolated();
        r.lastWet = r.readInterpolated();
        outL[k] = l.lastWet * level + xl;
        outR[k] = r.lastWet * level + xr;
    }
    m_line.keep(l);
    m_right.keep(r);
}
