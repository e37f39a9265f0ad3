/*
 * Splits the input with three parallel low-passes, scales the differences between them and sums
 * the result. Knobs 0 to 3 set the band gains and knob 4 the level. Pieces are built in member
 * scratch buffers, and the output is written last, so processing in place works.
 */
#include "fx/dynamics/shelf/fxGraphicalEQ7.h"

#include "dsp/FxFormat.h"
#include "platform/VectorDSP.h"

#include <cmath>

namespace
{
// The wide limits let a knob reach -45 to +45 dB.
constexpr FxParameterSpec kKnob{0.5f, -1.0f, 2.0f};
constexpr FxParameterSpec kKnobs[5] = {kKnob, kKnob, kKnob, kKnob, kKnob};
constexpr float kSplitHz[3] = {400.0f, 1000.0f, 2500.0f};

float knobDb(float x) noexcept
{
    return 30.0f * x - 15.0f;
}
} // namespace

fxGraphicalEQ7::fxGraphicalEQ7()
{
    defineParameters(kKnobs);
    onSampleRateChanged();
}

std::wstring fxGraphicalEQ7::getParameterText(int index)
{
    if (!parameters().contains(index))
        return FxCommon::getParameterText(index);
    return wstringWithFormat(L"%1.1f", static_cast<double>(knobDb(param(index))));
}

void fxGraphicalEQ7::onSampleRateChanged()
{
    for (int i = 0; i < 3; ++i)
        m_split[i].setLPF(kSplitHz[i]);
    reapplyParameters();
}

void fxGraphicalEQ7::reset()
{
    if (!m_guard.takePoisoned())
        return;
    for (FiltOnePole& f : m_split)
        f.setSmoothState(0.0f);
}

void fxGraphicalEQ7::applyParameter(int index, float value) noexcept
{
    // Knob 0.5 gives a factor of 1 and knob 1 gives 15 dB, about 5.62.
    m_gain[index] = static_cast<float>(std::pow(10.0, (30.0 * value - 15.0) / 20.0));
}

void fxGraphicalEQ7::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const float* in = p.in[0];
    float* out = p.out[0];
    BlockChunks::forEach(static_cast<unsigned>(p.iFrames),
                         [&](unsigned done, unsigned n) noexcept { processPiece(in + done, out + done, n); });
    m_guard.finish(out, p.iFrames);
}

void fxGraphicalEQ7::processPiece(const float* in, float* out, unsigned n) noexcept
{
    for (int i = 0; i < 3; ++i)
        m_split[i].process(in, m_low[i], n);
    // vDSP_vsub subtracts its first operand from its second, so this is m_low[1] - m_low[0].
    // Adding m_low[0] and the three differences cancels every low-pass term and leaves the input.
    vDSP_vsub(m_low[0], 1, m_low[1], 1, m_band[0], 1, n);
    vDSP_vsub(m_low[1], 1, m_low[2], 1, m_band[1], 1, n);
    vDSP_vsub(m_low[2], 1, in, 1, m_band[2], 1, n);
    vDSP_vsmul(m_low[0], 1, &m_gain[0], m_sum, 1, n);
    for (int i = 0; i < 3; ++i)
        vDSP_vsma(m_band[i], 1, &m_gain[1 + i], m_sum, 1, m_sum, 1, n);
    // The level applies to the finished sum, the first write to the output.
    vDSP_vsmul(m_sum, 1, &m_gain[4], out, 1, n);
}
