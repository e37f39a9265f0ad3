/*
 * Writes the right input into a ring buffer, reads it back late, and mixes it with the undelayed
 * left input through signs, cross-mix amounts and balance gains. Parameter changes set members
 * that the block loop uses directly, so a new value acts without a glide. The line and its write
 * index carry over from block to block.
 */
#include "fx/dynamics/stereo/fxClassicEnhancer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Delay, polarity selector, left to right, right to left, balance.
constexpr FxParameterSpec kParameters[5] = {
    {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {0.5f, 0.0f, 1.0f}};
} // namespace

fxClassicEnhancer::fxClassicEnhancer()
{
    defineParameters(kParameters);
    reapplyParameters();
}

void fxClassicEnhancer::onSampleRateChanged()
{
    // m_delay counts samples, so the stored control value has to be converted again; the line's
    // contents stay.
    applyDelay(param(0));
}

void fxClassicEnhancer::reset()
{
    if (m_guard.takePoisoned())
        std::fill(std::begin(m_line), std::end(m_line), 0.0f);
}

void fxClassicEnhancer::applyParameter(int index, float value) noexcept
{
    if (index == 0)
        applyDelay(value);
    else if (index == 1)
        applyPolarity(value);
    else if (index == 2)
        m_leftToRight = value;
    else if (index == 3)
        m_rightToLeft = value;
    else
    {
        // Toward 0 the balance favours the left: +15 dB left, -15 dB right.
        const double db = 15.0 - 30.0 * value;
        // At 0.5 db is 0 and both gains are 1; at 0 they are about 5.62 and 0.178.
        m_leftGain = static_cast<float>(std::pow(10.0, db / 20.0));
        m_rightGain = static_cast<float>(std::pow(10.0, -db / 20.0));
    }
}

// Up to 20 ms; the line holds 20 ms at every rate up to 192 kHz, and any longer product is
// kept inside it.
void fxClassicEnhancer::applyDelay(float value) noexcept
{
    const auto seconds = static_cast<float>(0.02 * static_cast<double>(value));
    const auto samples = static_cast<int>(seconds * LibCommon::sampleRate);
    // Below kLineLength a single wrap brings the read index back into the line.
    m_delay = std::clamp(samples, 0, kLineLength - 1);
}

void fxClassicEnhancer::applyPolarity(float value) noexcept
{
    const double v = value;
    // As floats, 0.001, 0.002 and 0.003 lie just above the double limits, giving k = 1 (left
    // inverted), 2 (right) and 3 (both).
    const int k = v < 0.001 ? 0 : v < 0.002 ? 1 : v < 0.003 ? 2 : 3;
    m_leftSign = (k & 1) ? -1.0f : 1.0f;
    m_rightSign = (k & 2) ? -1.0f : 1.0f;
}

void fxClassicEnhancer::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const int n = p.iFrames;
    if (p.iChannels < 2)
    {
        if (p.iChannels == 1 && p.out[0] != p.in[0])
            std::memmove(p.out[0], p.in[0], static_cast<size_t>(std::max(n, 0)) * sizeof(float));
        return;
    }
    const float* inL = p.in[0];
    const float* inR = p.in[1];
    float* outL = p.out[0];
    float* outR = p.out[1];
    const float a = m_leftToRight, b = m_rightToLeft;
    for (int i = 0; i < n; ++i)
    {
        // Stored before the read, so that a delay of 0 returns the current sample.
        m_line[m_write] = inR[i];
        int read = m_write - m_delay;
        if (++m_write == kLineLength)
            m_write = 0;
        // With the write index at 3 and a delay of 10, -7 becomes 9993.
        if (read < 0)
            read += kLineLength;
        // Both inputs of the frame are taken before either output is written, so processing in
        // place works.
        const float l = inL[i] * m_leftSign;
        const float r = m_line[read] * m_rightSign;
        outL[i] = ((1.0f - a) * l + b * r) * m_leftGain;
        outR[i] = (a * l + (1.0f - b) * r) * m_rightGain;
    }
    m_guard.finish(outL, n);
    m_guard.finish(outR, n);
}
