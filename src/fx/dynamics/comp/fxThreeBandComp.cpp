/*
 * Splits the input into three bands, compresses each in place in its scratch buffer and sums them.
 * Parameter numbers encode both band and role, which applyParameter and getParameterText decode
 * with the same stride. Filters and time constants depend on the sample rate, so
 * onSampleRateChanged gives the cores the new rate first and then reapplies the parameters to
 * rebuild the derived values.
 */
#include "fx/dynamics/comp/fxThreeBandComp.h"

#include "dsp/FxFormat.h"
#include "dsp/LibCommon.h"

#include <cmath>

namespace
{
constexpr FxParameterSpec kParameters[] = {
    {0.923f}, {0.0f}, {0.02f}, {0.02f}, {0.5f}, {0.0f}, // low band, low/middle crossover
    {0.923f}, {0.0f}, {0.02f}, {0.02f}, {0.5f}, {0.0f}, // middle band, middle/high crossover
    {0.923f}, {0.0f}, {0.02f}, {0.02f}, {0.5f}, {0.0f}, // high band, output gain
};
constexpr int kBandStride = 6;

std::wstring bandText(int role, float x)
{
    // These formulas repeat the knob laws of KELTO::compressor and have to change with them; the
    // default threshold 0.923 shows as 26 * 0.923 - 20 = 4.0 dB.
    switch (role)
    {
    case 0:
        return wstringWithFormat(L"%1.1fdB", static_cast<double>(26.0f * x - 20.0f));
    case 1:
        // The ratio in use, 10^x.
        return wstringWithFormat(L"%1.1f:1", static_cast<double>(std::pow(10.0f, x)));
    case 2:
        return wstringWithFormat(L"%1.1fms", static_cast<double>(99.5f * x + 0.5f));
    case 3:
        return wstringWithFormat(L"%1.1fms", static_cast<double>(1980.0f * x + 20.0f));
    case 4:
        return wstringWithFormat(L"%1.1fdB", static_cast<double>(24.0f * x - 12.0f));
    default:
        return {};
    }
}
} // namespace

fxThreeBandComp::fxThreeBandComp()
{
    defineParameters(kParameters);
    reapplyParameters();
    onSampleRateChanged();
    for (KELTO::compressor& core : m_core)
        core.settleThreshold();
}

void fxThreeBandComp::onSampleRateChanged()
{
    for (KELTO::compressor& core : m_core)
        core.setSampleRate(LibCommon::sampleRate);
    reapplyParameters();
}

void fxThreeBandComp::applyBandParameter(KELTO::compressor& core, int role, float value) noexcept
{
    switch (role)
    {
    case 0:
        core.setThreshold(value);
        break;
    case 1:
        core.setRatio(value);
        break;
    case 2:
        core.setAttack(value);
        break;
    case 3:
        core.setRelease(value);
        break;
    default:
        core.setGain(value);
        break;
    }
}

void fxThreeBandComp::applyParameter(int index, float value) noexcept
{
    // 5, 11 and 17 would decode as role 5, which applyBandParameter takes as a gain, so they are
    // handled first. Index 8 decodes to band 1, role 2: the middle attack.
    if (index == 5)
        m_lowCrossover.setLP(0.0f, 1140.0f * value + 60.0f, 0.7f);
    else if (index == 11)
        m_highCrossover.setLP(0.0f, 4800.0f * value + 1200.0f, 0.7f);
    else if (index == 17)
        m_fOutputGain = std::pow(10.0f, 16.0f * value / 20.0f);
    else
        applyBandParameter(m_core[index / kBandStride], index % kBandStride, value);
}

std::wstring fxThreeBandComp::getParameterText(int index)
{
    if (!parameters().contains(index))
        return {};
    return bandText(index % kBandStride, param(index));
}

bool fxThreeBandComp::stateIsFinite() const noexcept
{
    for (const KELTO::compressor& core : m_core)
        if (!core.stateIsFinite())
            return false;
    return true;
}

void fxThreeBandComp::clearState() noexcept
{
    for (KELTO::compressor& core : m_core)
        core.clearDetector();
    m_lowCrossover.clearBuffer();
    m_highCrossover.clearBuffer();
}

void fxThreeBandComp::processPiece(const float* in, float* out, unsigned n) noexcept
{
    float* low = m_band[0];
    float* mid = m_band[1];
    float* high = m_band[2];
    // mid temporarily holds the second low-pass of the full input, not yet the middle band.
    FiltBiQuad::vDSP_processPair(m_lowCrossover, in, low, m_highCrossover, in, mid, n);
    for (unsigned i = 0; i < n; ++i)
    {
        // high needs mid before low is taken out of it. With in 1, mid 0.7 and low 0.2 the bands
        // are 0.3, 0.5 and 0.2, which sum back to 1.
        high[i] = in[i] - mid[i];
        mid[i] -= low[i];
    }
    for (int b = 0; b < 3; ++b)
        m_core[b].process(m_band[b], m_band[b], static_cast<int>(n));
    for (unsigned i = 0; i < n; ++i)
        out[i] = (low[i] + mid[i] + high[i]) * m_fOutputGain;
}

void fxThreeBandComp::compressBlock(float* in, float* out, int n) noexcept
{
    // Pieces keep n within the m_band scratch.
    BlockChunks::forEach(static_cast<unsigned>(n),
                         [&](unsigned done, unsigned k) noexcept { processPiece(in + done, out + done, k); });
}
