/*
 * Adds a biquad audio split and a second mixing mode to the keyed gate. For each piece the
 * inherited detector first fills the band gain buffers, then mixBands() applies them to the audio.
 * MUTE uses all three gains; REDUC uses only the high one and smooths the sum.
 */
#include "fx/dynamics/gate/fxNoisegateDrask.h"

#include "platform/VectorDSP.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.5f}, {0.5f}, {0.4f}};
} // namespace

fxNoisegateDrask::fxNoisegateDrask() : fxNoisegate(kParameters)
{
    // Called here because a virtual call from the base constructor would not reach this class's
    // applyParameter(), and the mode would stay unset.
    reapplyParameters();
    m_outputLp.setLPF(1000.0f);
    onSampleRateChanged();
}

void fxNoisegateDrask::onSampleRateChanged()
{
    fxNoisegate::onSampleRateChanged();
    m_audioLp1k.setLP(0.0f, 1000.0f, 0.7f);
    m_audioLp300.setLP(0.0f, 300.0f, 0.7f);
    m_outputLp.setLPF(1000.0f);
}

// The text names the mode that runs: 0.5 itself still gates all three bands.
std::wstring fxNoisegateDrask::getParameterText(int index)
{
    if (index == 2)
        return reducMode() ? L"REDUC" : L"MUTE";
    return fxNoisegate::getParameterText(index);
}

void fxNoisegateDrask::applyParameter(int index, float value) noexcept
{
    if (index == 2)
        m_fMode = value;
    else
        fxNoisegate::applyParameter(index, value);
}

void fxNoisegateDrask::processPiece(const IFxCommon::ProcessParam& p, const float* key, unsigned n) noexcept
{
    detectAndGlide(key, n);
    mixBands(p, n);
}

// The biquad audio split summed with the band gains.
void fxNoisegateDrask::mixBands(const IFxCommon::ProcessParam& p, unsigned n) noexcept
{
    const float* a = p.in[0];
    float* y = p.out[0];
    float* lp1k = lowPass1kBuffer();
    float* lp300 = lowPass300Buffer();
    m_audioLp1k.vDSP_process(a, lp1k, n);
    m_audioLp300.vDSP_process(a, lp300, n);
    if (!reducMode())
    {
        sumBands(a, lp1k, lp300, y, n);
        return;
    }
    float* gH = gainBuffer(High);
    // gH becomes (a - lp1k) x gH before y is written, so y may be a. With gH = 0 just lp1k is
    // left.
    vDSP_vsbm(a, 1, lp1k, 1, gH, 1, gH, 1, n);
    vDSP_vadd(gH, 1, lp1k, 1, y, 1, n);
    m_outputLp.LPF_Process(y, y, n);
}

void fxNoisegateDrask::clearState() noexcept
{
    fxNoisegate::clearState();
    m_audioLp1k.clearBuffer();
    m_audioLp300.clearBuffer();
    m_outputLp.setSmoothState(0.0f);
}
