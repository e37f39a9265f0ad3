#include "ampkit/cabinet/ProcessFIR.h"

#include "platform/VectorDSP.h"

#include <algorithm>
#include <cstring>

namespace
{
// Partition length of the FFT form: short enough that blocks of 64 frames stay aligned for the
// shorter filters, long enough to keep the delay line short for the longest.
int partitionFor(int taps) noexcept
{
    return taps <= 512 ? 64 : 128;
}
} // namespace

void ProcessFIR::SetFIRLength(int T, Form form)
{
    m_iTaps = std::max(T, 0);
    m_coef.assign(static_cast<size_t>(m_iTaps), 0.0f);
    m_bPartitioned =
        m_iTaps > 0 && (form == Form::Partitioned || (form == Form::Automatic && m_iTaps > kDirectMaxTaps));
    if (m_bPartitioned)
    {
        m_work.clear();
        m_bPartitioned = m_fast.prepare(m_iTaps, partitionFor(m_iTaps));
    }
    if (!m_bPartitioned)
        m_work.assign(static_cast<size_t>(std::max(m_iTaps - 1, 0) + kPiece), 0.0f);
}

void ProcessFIR::SetFIRCoef(const float* coef)
{
    if (m_iTaps == 0 || coef == nullptr)
        return;
    std::copy(coef, coef + m_iTaps, m_coef.begin());
    if (m_bPartitioned)
        m_fast.setCoefficients(m_coef.data());
}

void ProcessFIR::clearHistory() noexcept
{
    if (m_bPartitioned)
        m_fast.clear();
    else
        std::fill(m_work.begin(), m_work.end(), 0.0f);
}

void ProcessFIR::Process(const float* src, float* dst, int n) noexcept
{
    if (n <= 0)
        return;
    if (m_iTaps == 0)
        std::fill(dst, dst + n, 0.0f);
    else if (m_bPartitioned)
        m_fast.process(src, dst, n);
    else
        processDirect(src, dst, n);
}

void ProcessFIR::processDirect(const float* src, float* dst, int n) noexcept
{
    const auto past = static_cast<size_t>(m_iTaps - 1);
    float* w = m_work.data();
    for (int done = 0; done < n;)
    {
        const int m = std::min(kPiece, n - done);
        std::memcpy(w + past, src + done, sizeof(float) * static_cast<size_t>(m));
        vDSP_conv(w, 1, m_coef.data() + past, -1, dst + done, 1, static_cast<vDSP_Length>(m),
                  static_cast<vDSP_Length>(m_iTaps));
        std::memmove(w, w + m, sizeof(float) * past);
        done += m;
    }
}
