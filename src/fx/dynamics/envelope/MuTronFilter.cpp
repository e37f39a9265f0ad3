#include "fx/dynamics/envelope/MuTronFilter.h"

#include "dsp/FxFormat.h"

#include <cmath>

namespace
{
const wchar_t* typeText(float t) noexcept
{
    constexpr const wchar_t* kTexts[] = {L"LP", L"BP", L"HP", L"N"};
    return kTexts[static_cast<int>(EnvelopeFilterCore::typeOf(t))];
}
} // namespace

MuTronFilter::MuTronFilter(float rangeDefault, bool wideBelowHalf) : m_wideBelowHalf(wideBelowHalf)
{
    const FxParameterSpec specs[5] = {{0.3f, 0.0f, 1.0f},
                                      {0.5f, 0.0f, 1.0f},
                                      {0.5f, 0.0f, 1.0f},
                                      {rangeDefault, 0.0f, 1.0f},
                                      {0.4f, 0.0f, 1.0f}};
    defineParameters(specs);
    designFixed();
    m_core.setRate();
    reapplyParameters({0, 4, 3, 1, 2});
}

std::wstring MuTronFilter::getParameterText(int index)
{
    const float x = param(index);
    if (index == 0)
        return typeText(x);
    if (index == 3) // named by the sweep it gives
        return wideRange(x) ? L"HIGH" : L"LOW";
    if (index == 4) // named by where the frequency goes as the envelope rises
        return x < 0.5f ? L"UP" : L"DOWN";
    return FxCommon::getParameterText(index);
}

void MuTronFilter::designFixed() noexcept
{
    m_detector.setPK(6.0f, 800.0f, 1.0f);
    m_lowSplit.setLP(0.0f, 200.0f, 0.7f);
    m_highSplit.setHP(0.0f, 200.0f, 0.7f);
}

void MuTronFilter::onSampleRateChanged()
{
    designFixed();
    m_core.setRate();
}

void MuTronFilter::reset()
{
    if (!m_guard.takePoisoned())
        return;
    m_core.clear();
    m_detector.clearBuffer();
    m_lowSplit.clearBuffer();
    m_highSplit.clearBuffer();
}

void MuTronFilter::applyParameter(int index, float value) noexcept
{
    if (index == 0)
        m_core.setType(value);
    else if (index == 1)
        m_core.setQ(static_cast<float>(6.0 * static_cast<double>(value) + 2.0));
    else if (index == 2)
        m_core.setGain(static_cast<float>(std::pow(10.0, (20.0 * static_cast<double>(value) - 12.0) / 20.0)));
    else if (index == 3)
        wideRange(value) ? m_core.setRange(200.0f, 3000.0f) : m_core.setRange(100.0f, 1200.0f);
    else
        m_core.setRising(value < 0.5f);
}

void MuTronFilter::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const float* in = p.in[0];
    float* out = p.out[0];
    BlockChunks::forEach(static_cast<unsigned>(p.iFrames),
                         [&](unsigned done, unsigned n) noexcept { processPiece(in + done, out + done, n); });
    m_core.flush();
    m_guard.finish(out, p.iFrames);
}

// The band signals are taken from the input before anything is written, as out may be in.
void MuTronFilter::processPiece(const float* in, float* out, unsigned n) noexcept
{
    m_detector.process(in, m_detected, n);
    m_highSplit.process(in, m_high, n);
    m_lowSplit.process(in, m_low, n);
    m_core.process(m_detected, m_high, out, n);
    for (unsigned i = 0; i < n; ++i)
        out[i] = m_low[i] + out[i];
}
