#include "fx/dynamics/hum/fxHumReduct.h"

fxHumReduct::fxHumReduct()
{
    m_fParams[0] = 1.0f;
    m_fParams[1] = 1.0f;
    m_fDepth = 0.6f;
    buildLine();
    setParameter(0, m_fParams[0]);
}

void fxHumReduct::onSampleRateChanged()
{
    buildLine();
    setParameter(0, m_fParams[0]);
}

std::wstring fxHumReduct::getParameterText(int index)
{
    if (index == 0)
        return m_fParams[0] < 0.5f ? L"50Hz" : L"60Hz";
    return HumCanceller::getParameterText(index);
}

void fxHumReduct::applyParameter(int index, float value) noexcept
{
    if (index == 0)
    {
        m_fHumFreq = value < 0.5f ? 50.0f : 60.0f;
        resetHumFreq();
    }
    else
        m_fDepth = static_cast<float>(0.6 * static_cast<double>(value));
}
