#include "fx/dynamics/wah/FxAutoWah.h"

#include "dsp/BlockChunks.h"
#include "dsp/FxFormat.h"
#include "dsp/SineCosine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// Rate, depth, low, mix, mix (second control).
constexpr FxParameterSpec kParameters[5] = {
    {0.4f, 0.0f, 1.0f}, {0.6f, 0.0f, 1.0f}, {0.4f, 0.0f, 1.0f}, {0.4f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}};
float square(float x) noexcept
{
    return x * x;
}
} // namespace

// The rate, depth, low and mix defaults are applied; the second mix control stays at 0.
FxAutoWah::FxAutoWah()
{
    defineParameters(kParameters);
    reapplyParameters({0, 1, 2, 3});
}

float FxAutoWah::rateHz(float x) noexcept
{
    const float p =
        0.37623838f * x + 0.31467932f * x * x + 0.16335705f * x * x * x + 0.1445363f * x * x * x * x;
    return 9.92f * p + 0.08f;
}

std::wstring FxAutoWah::getParameterText(int index)
{
    if (index == 3 || index == 4)
        return wstringWithFormat(L"%1.1f", 10.0 * static_cast<double>(m_mix));
    return FxCommon::getParameterText(index);
}

void FxAutoWah::applyParameter(int index, float value) noexcept
{
    if (index == 0)
    {
        m_rate = rateHz(value);
        m_rateSettled = false;
        return;
    }
    if (index == 1)
        m_highTarget = (1600.0f - m_low) * value + m_low;
    else if (index == 2)
    {
        m_low = 300.0f * value + 200.0f;
        m_highTarget = (1600.0f - m_low) * param(1) + m_low;
    }
    else
        m_mix = value;
    m_highSettled = false;
}

void FxAutoWah::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const float* in = p.in[0];
    float* out = p.out[0];
    const float rate = LibCommon::sampleRate;
    BlockChunks::forEach(static_cast<unsigned>(p.iFrames), kPiece,
                         [&](unsigned done, unsigned n) noexcept
                         { processPiece(in + done, out + done, n, rate); });
    m_filter.flush();
    m_guard.finish(out, p.iFrames);
}

// The glides, the oscillator's counter and the filter are recursions; the designs between them
// are independent of one another, so they run as one loop over the piece.
void FxAutoWah::processPiece(const float* in, float* out, unsigned n, float rate) noexcept
{
    const float radiansPerHz = 2.0f * std::numbers::pi_v<float> / rate;
    if (m_rateSettled && m_highSettled)
    {
        count(n, rate, radiansPerHz);
        std::fill_n(m_piece.high, n, m_smoothHigh);
    }
    else
        glide(n, rate, radiansPerHz);
    design(n, radiansPerHz);
    const float wet = 2.0f * m_mix, dry = 1.0f - m_mix;
    SweptFilter filter = m_filter; // a local state stays in registers: out may alias members
    for (unsigned i = 0; i < n; ++i)
    {
        const float y = filter.tick(in[i], m_piece.b0[i], 0.0f, -m_piece.b0[i], m_piece.a1[i], m_piece.a2[i]);
        out[i] = wet * y + dry * in[i];
    }
    m_filter = filter;
}

void FxAutoWah::glide(unsigned n, float rate, float radiansPerHz) noexcept
{
    for (unsigned i = 0; i < n; ++i)
    {
        const auto smoothRate = static_cast<float>(m_smoothRate + (m_rate - m_smoothRate) * 0.01);
        const auto smoothHigh = static_cast<float>(m_smoothHigh + (m_highTarget - m_smoothHigh) * 0.0005);
        m_rateSettled = smoothRate == m_smoothRate;
        m_highSettled = smoothHigh == m_smoothHigh;
        m_smoothRate = smoothRate;
        m_smoothHigh = smoothHigh;
        m_piece.phase[i] = static_cast<float>(m_counter) * radiansPerHz * m_smoothRate;
        m_piece.high[i] = m_smoothHigh;
        m_counter = static_cast<float>(m_counter + 1) * m_smoothRate >= rate ? 0 : m_counter + 1;
    }
}

// With the rate settled the restart test is a threshold on the count, found once.
void FxAutoWah::count(unsigned n, float rate, float radiansPerHz) noexcept
{
    if (m_wrapRate != m_smoothRate || m_wrapSampleRate != rate)
    {
        m_wrapRate = m_smoothRate;
        m_wrapSampleRate = rate;
        m_wrap = std::max(1, static_cast<int>(rate / m_smoothRate) - 2);
        while (static_cast<float>(m_wrap) * m_smoothRate < rate)
            ++m_wrap;
    }
    for (unsigned i = 0; i < n; ++i)
    {
        m_piece.phase[i] = static_cast<float>(m_counter);
        m_counter = m_counter + 1 >= m_wrap ? 0 : m_counter + 1;
    }
    for (unsigned i = 0; i < n; ++i)
        m_piece.phase[i] = m_piece.phase[i] * radiansPerHz * m_smoothRate;
}

// The oscillator is (cos + 1) / 2 of its phase, taken as the square of a sine inside a quarter
// turn; the band-pass (Q 2) is designed from the sine and cosine of its half angle.
void FxAutoWah::design(unsigned n, float radiansPerHz) noexcept
{
    const float low = m_low;
    for (unsigned i = 0; i < n; ++i)
    {
        const float o =
            square(SineCosine::of(0.5f * std::numbers::pi_v<float> - 0.5f * m_piece.phase[i]).sin);
        const float halfW = 0.5f * (((m_piece.high[i] - low) * o + low) * radiansPerHz);
        const auto half = SineCosine::of(halfW);
        const float alpha = 2.0f * half.sin * half.cos * 0.25f;
        const float a0 = 1.0f + alpha;
        m_piece.b0[i] = alpha / a0;
        m_piece.a1[i] = -2.0f * (half.cos * half.cos - half.sin * half.sin) / a0;
        m_piece.a2[i] = (1.0f - alpha) / a0;
    }
}

void FxAutoWah::reset()
{
    if (m_guard.takePoisoned())
        m_filter.clear();
}
