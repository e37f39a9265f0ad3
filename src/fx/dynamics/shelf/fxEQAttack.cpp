/*
 * Mixes a low band, a high band and the untouched input, each with its own gain. Knobs only set
 * targets; the gains in use move towards them at the start of each block. The block is then cut
 * into pieces that fit the scratch buffers, with filter state carrying over between pieces.
 */
#include "fx/dynamics/shelf/fxEQAttack.h"

#include "dsp/BiquadSeries.h"
#include "dsp/FxFormat.h"

#include <algorithm>

namespace
{
constexpr FxParameterSpec kKnob{0.5f, 0.0f, 2.0f};
constexpr FxParameterSpec kKnobs[3] = {kKnob, kKnob, kKnob};
} // namespace

fxEQAttack::fxEQAttack()
{
    defineParameters(kKnobs);
    designBands();
    reapplyParameters();
}

// There is no constant term, so knob 0 silences the direct path; the knob's upper limit of 2 gives
// about 15.9.
float fxEQAttack::directGain(float x) noexcept
{
    const double v = x;
    return static_cast<float>(1.10445688471751 * v * v * v * v - 0.250596548961738 * v * v * v +
                              0.015714188195984 * v * v + 0.104723672082216 * v);
}

std::wstring fxEQAttack::getParameterText(int index)
{
    return wstringWithFormat(L"%1.1f", 10.0 * getParameter(index));
}

void fxEQAttack::designBands() noexcept
{
    // Three identical second-order sections in series make each sixth-order band.
    for (FiltBiQuad& f : m_lowChain)
        f.setLP(0.0f, 150.0f, 0.7f);
    for (FiltBiQuad& f : m_highChain)
        f.setHP(0.0f, 3500.0f, 0.7f);
}

void fxEQAttack::onSampleRateChanged()
{
    designBands();
    reapplyParameters();
}

void fxEQAttack::reset()
{
    if (!m_guard.takePoisoned())
        return;
    // Only filter memory is cleared; the gliding gains carry on from where they are.
    for (int i = 0; i < 3; ++i)
    {
        m_lowChain[i].clearBuffer();
        m_highChain[i].clearBuffer();
    }
}

void fxEQAttack::applyParameter(int index, float value) noexcept
{
    m_target[index] = index == 2 ? directGain(value) : value;
}

void fxEQAttack::glide() noexcept
{
    // A gain at 0.5 with target 1 moves to 0.55, then 0.595. As the step is per block, shorter
    // blocks glide faster in time.
    m_direct = static_cast<float>(m_direct + 0.1 * (m_target[2] - m_direct));
    m_low = static_cast<float>(m_low + 0.1 * (m_target[0] - m_low));
    m_high = static_cast<float>(m_high + 0.1 * (m_target[1] - m_high));
}

void fxEQAttack::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    // Once per block, before the split, so all pieces share the same gains.
    glide();
    const float* in = p.in[0];
    float* out = p.out[0];
    BlockChunks::forEach(static_cast<unsigned>(p.iFrames),
                         [&](unsigned done, unsigned n) noexcept { processPiece(in + done, out + done, n); });
    m_guard.finish(out, p.iFrames);
}

void fxEQAttack::processPiece(const float* in, float* out, unsigned n) noexcept
{
    // Each band's three sections in one pass, so that their recursions overlap.
    std::copy_n(in, n, m_lowBand);
    std::copy_n(in, n, m_highBand);
    FiltBiQuad* const low3[] = {&m_lowChain[0], &m_lowChain[1], &m_lowChain[2]};
    FiltBiQuad* const high3[] = {&m_highChain[0], &m_highChain[1], &m_highChain[2]};
    BiquadSeries::run(low3, m_lowBand, n);
    BiquadSeries::run(high3, m_highBand, n);
    const double low = m_low, high = m_high, direct = m_direct;
    // Each input sample is read before its output is written, so both may be the same buffer. In
    // total the bands are scaled by 6 and the direct signal by 1.5, on top of their gains.
    for (unsigned i = 0; i < n; ++i)
        out[i] = static_cast<float>(
            3.0 * (high * (2.0 * m_highBand[i]) + low * (2.0 * m_lowBand[i]) + direct * (0.5 * in[i])));
}
