/*
 * Runs a one-channel echo in a single loop that feeds back, reads and mixes sample by sample.
 * While free, the time knob is a fraction of the range picked by parameter 3, so applyParameter()
 * sets the delay target from both, and the loop glides towards it. The range index outlives the
 * call that set it, which lets high knob values keep it.
 */
#include "fx/time/delay/FxDelayMono.h"

#include "dsp/LibCommon.h"
#include "dsp/OutputGuard.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.6f}, {0.6f}, {0.6f}, {1.0f}};

struct Range
{
    double scale, offset; // seconds = scale x time + offset
    const wchar_t* text;  // its longest time
};
constexpr Range kRanges[] = {
    {0.049, 0.001, L"50ms"}, {0.15, 0.05, L"200ms"}, {0.3, 0.2, L"500ms"}, {0.5, 0.5, L"1s"}};
} // namespace

FxDelayMono::FxDelayMono() : DelayEffect({2, 1, 0, 4}, SyncSense::AtOrBelowHalf)
{
    defineParameters(kParameters);
    m_line.resize(LibCommon::sampleRate);
    // A new instance glides from 1 ms (time 0 in range 0) to its default time.
    m_line.setTarget(samplesOf(kRanges[0].offset));
    m_line.snapToTarget();
    reapplyParameters({0, 1, 2, 3, 4});
}

void FxDelayMono::onSampleRateChanged()
{
    m_line.resize(LibCommon::sampleRate);
    reapplyParameters({0, 1, 2, 3});
}

void FxDelayMono::applyParameter(int index, float value)
{
    switch (index)
    {
    case 2:
    {
        const Range& r = kRanges[m_iRange];
        m_line.setTarget(synced() ? noteSamples(value) : samplesOf(r.scale * value + r.offset));
        break;
    }
    case 3:
        // From 0.75 up the index keeps its last value. 0.6 picks range 2, where time 0.6 gives 0.3
        // x 0.6 + 0.2 = 0.38 s.
        if (value < 0.75f)
            m_iRange = value < 0.35f ? 0 : value < 0.45f ? 1 : value < 0.65f ? 2 : 3;
        // The same knob position means another time in the new range, so the target is set again.
        applyParameter(2, param(2));
        break;
    default:
        DelayEffect::applyParameter(index, value);
        break;
    }
}

std::wstring FxDelayMono::getParameterText(int index)
{
    switch (index)
    {
    case 2:
        return noteOr(param(2), milliseconds(m_line.target()));
    case 3:
        return kRanges[m_iRange].text;
    default:
        return DelayEffect::getParameterText(index);
    }
}

void FxDelayMono::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const int n = p.iFrames;
    const float* in = p.in[0];
    float* out = p.out[0];
    GlidingDelayLine::Cursor c = m_line.cursor();
    const float feedback = m_fFeedback, level = m_fLevel;
    const bool gliding = !c.settled();
    for (int k = 0; k < n; ++k)
    {
        const float x = in[k];
        if (gliding)
            c.glide(0.01, 1.0e-4f);
        // The stored sample carries the previous output, so the feedback is written before the new
        // output is read.
        c.store(x + feedback * c.lastWet);
        c.advance();
        c.lastWet = c.readInterpolated();
        out[k] = c.lastWet * level + x;
    }
    m_line.keep(c);
    OutputGuard::clean(out, n); // a tail decays through the subnormal range
}
