#include "dsp/FxPanner.h"

#include "dsp/Glide.h"
#include "dsp/Selector.h"
#include "dsp/Taper.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr FxParameterSpec kParameters[FxPanner::kNumParams] = {};

int waveOf(double x) noexcept
{
    return 1 + decodeSelector(x, 5);
}
} // namespace

FxPanner::FxPanner()
{
    defineParameters(kParameters);
    FxPanner::onSampleRateChanged();
}

void FxPanner::applyParameter(int index, float value)
{
    switch (index)
    {
    case kRate:
        if (sync < 0.5f)
            rateTarget = static_cast<float>(static_cast<double>(audioTaper(value)) * 9.92 + 0.08);
        else
            rateTarget = 1.0f / noteTable.getBPMTime(value, bpm());
        break;
    case kDepth:
        depthTarget = value;
        break;
    case kWave:
        wave = waveOf(static_cast<double>(value));
        break;
    case kSync:
        sync = value;
        applyParameter(kRate, param(kRate));
        break;
    }
}

void FxPanner::onSampleRateChanged()
{
    applyParameter(kRate, param(kRate));
}

int FxPanner::period(float fs) const noexcept
{
    // Also false for a rate of 0, below 0 or NaN, so fs / rate is never formed for them.
    if (!(rate * static_cast<float>(kMaxPeriod) > fs))
        return 0;
    const float samples = fs / rate;
    return samples >= 1.0f ? static_cast<int>(samples) : 0;
}

// Rising over `rise` of the period, then falling; -1 at the start of the period.
float FxPanner::ramp(int period, double rise) const noexcept
{
    const int m = static_cast<int>(period * rise);
    const int l = phase % period;
    float o;
    if (l < m)
        o = static_cast<float>(l % m) / static_cast<float>(m);
    else
        o = 1.0f - static_cast<float>((l - m) % (period - m)) / static_cast<float>(period - m);
    return 2.0f * o - 1.0f;
}

// While the period is not a usable sample count the shape holds its value at the start of
// a period, so a rate of 0 Hz never divides by zero.
float FxPanner::oscillator(float fs) const noexcept
{
    if (wave == 1)
        return std::cos(static_cast<float>(phase) * (LibCommon::twoPi * rate) / fs);
    const int p = period(fs);
    if (p == 0)
        return wave >= 4 ? -1.0f : 1.0f;
    switch (wave)
    {
    case 2:
    {
        const float h = fs / (2.0f * rate);
        const float r = static_cast<float>(phase % p);
        return 1.0f - (h - std::fabs(r - h)) * (2.0f / h);
    }
    case 3:
        return phase % p < p / 2 ? 1.0f : -1.0f;
    default:
        return ramp(p, wave == 4 ? 0.9 : 0.1);
    }
}

float FxPanner::nextPan(float fs) noexcept
{
    rate = glide(rate, rateTarget, 0.01);
    depth = glide(depth, depthTarget, 0.0005);
    const float e = oscillator(fs);
    ++phase;
    if (static_cast<float>(phase) * rate >= fs || phase >= kMaxPeriod)
        phase = 0;
    lfo = depth * e;
    return (lfo + 1.0f) * 0.5f;
}

// Stereo in, stereo out; in place allowed. A mono block has no second input or output: the
// oscillator runs on and the channel passes unchanged, as a mono fold-down of the two
// outputs would give. Channels past the second pass unchanged.
void FxPanner::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const float fs = LibCommon::sampleRate;
    if (p.iChannels < 2)
    {
        for (int t = 0; t < p.iFrames; ++t)
            nextPan(fs);
        if (p.iChannels == 1 && p.iFrames > 0 && p.in[0] != p.out[0])
            std::memmove(p.out[0], p.in[0], static_cast<size_t>(p.iFrames) * sizeof(float));
        return;
    }
    for (int t = 0; t < p.iFrames; ++t)
    {
        const float g = nextPan(fs);
        const float left = p.in[0][t];
        const float right = p.in[1][t];
        p.out[0][t] = (1.0f - (1.0f - g)) * right + g * left;
        p.out[1][t] = left * (1.0f - g) + (1.0f - g) * right;
    }
    for (int c = 2; c < p.iChannels; ++c)
        if (p.iFrames > 0 && p.in[c] != p.out[c])
            std::memmove(p.out[c], p.in[c], static_cast<size_t>(p.iFrames) * sizeof(float));
}
