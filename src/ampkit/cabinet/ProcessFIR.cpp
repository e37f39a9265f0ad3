/*
 * Wraps the convolution engine, keeping its own copy of the coefficients and handling the filter
 * without taps itself.
 */
#include "ampkit/cabinet/ProcessFIR.h"

#include <algorithm>

void ProcessFIR::SetFIRLength(int T)
{
    m_iTaps = std::max(T, 0);
    m_coef.assign(static_cast<size_t>(m_iTaps), 0.0f);
    if (m_iTaps > 0)
        m_engine.setResponse(nullptr, m_iTaps);
}

void ProcessFIR::SetFIRCoef(const float* coef)
{
    if (m_iTaps == 0 || coef == nullptr)
        return;
    std::copy(coef, coef + m_iTaps, m_coef.begin());
    m_engine.setResponse(m_coef.data(), m_iTaps);
}

void ProcessFIR::Process(const float* src, float* dst, int n) noexcept
{
    if (n <= 0)
        return;
    // A length of 0 is never passed to the engine, so the silence has to be written here.
    if (m_iTaps == 0)
        std::fill(dst, dst + n, 0.0f);
    else
        m_engine.process(src, dst, n);
}
