#include "fx/drive/DriveFx.h"

#include <cfloat>
#include <cmath>

DriveFx::DriveFx(int count, Repeats repeats) noexcept : m_iCount(count), m_repeats(repeats) {}

void DriveFx::start(std::initializer_list<std::pair<int, float>> defaults)
{
    onSampleRateChanged();
    for (const auto& [index, value] : defaults)
        setParameter(index, value);
}

void DriveFx::setParameter(int index, float value)
{
    if (index < 0 || index >= m_iCount || !std::isfinite(value))
        return;
    if (m_repeats == Repeats::Ignore && value == m_fParameters[index])
        return;
    applyParameter(index, value);
    m_fParameters[index] = value;
}

float DriveFx::getParameter(int index)
{
    return index >= 0 && index < m_iCount ? m_fParameters[index] : 0.0f;
}

void DriveFx::onSampleRateChanged()
{
    prepareRate();
    for (int i = 0; i < m_iCount; ++i)
        applyParameter(i, m_fParameters[i]);
}

void DriveFx::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    if (p.iFrames <= 0)
        return;
    const auto n = static_cast<unsigned>(p.iFrames);
    render(p.in[0], p.out[0], n);
    // Decaying tails pass through the denormal range; the output leaves it at 0, as the audio
    // thread's flush-to-zero would.
    float* out = p.out[0];
    for (unsigned i = 0; i < n; ++i)
        out[i] = std::abs(out[i]) < FLT_MIN ? 0.0f : out[i];
}
