/*
 * Runs one channel through ten biquad bands, a high-pass, a low-pass and a final gain, in that
 * order. applyParameter converts a knob value to decibels or hertz and redesigns only the section
 * concerned, and knobText uses the same laws, so the display agrees with the sound. filterBlock
 * then works from the stored coefficients.
 */
#include "fx/dynamics/eq/FxEQ10.h"

#include "dsp/FxFormat.h"
#include "platform/VectorDSP.h"

#include <cmath>

namespace
{
constexpr float kPeakHz[8] = {60.0f, 120.0f, 250.0f, 500.0f, 1000.0f, 2000.0f, 4000.0f, 8000.0f};
constexpr FxParameterSpec kBand = FxEQ10::knobSpec(0.5f);
// Below 0 the cutoffs of the two filters would approach and pass 0 Hz.
constexpr FxParameterSpec kHighPass = FxEQ10::knobSpec(0.01f, 0.0f);
constexpr FxParameterSpec kLowPass = FxEQ10::knobSpec(0.99f, 0.0f);
constexpr FxParameterSpec kKnobs[13] = {kBand, kBand, kBand, kBand, kBand,     kBand,   kBand,
                                        kBand, kBand, kBand, kBand, kHighPass, kLowPass};
} // namespace

FxEQ10::FxEQ10() : BandEqualiser<13>(kKnobs)
{
    // The base constructor runs before the filters exist and cannot reach this class's
    // applyParameter, so the defaults are applied here.
    reapplyParameters({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 10});
}

void FxEQ10::applyParameter(int index, float value) noexcept
{
    // Knob 0.5 gives 0 dB and 0.7 gives +6 dB; indices 10 to 12 ignore g and use their own laws.
    const float g = bandGainDb(value);
    if (index == 0)
        design(m_band[0], Shape::LowShelf, g, 30.0f, 0.7f);
    else if (index <= 8)
        design(m_band[index], Shape::Peak, g, kPeakHz[index - 1], 0.7f);
    else if (index == 9)
        design(m_band[9], Shape::HighShelf, g, 16000.0f, 0.7f);
    else if (index == 10)
        m_fGain = std::pow(10.0f, outputGainDb(value) / 20.0f);
    else if (index == 11)
        m_highPass.setHPF(highPassHz(value));
    else
        m_lowPass.setLPF(lowPassHz(value));
}

std::wstring FxEQ10::knobText(int index)
{
    const float x = param(index);
    if (index == 10)
        return signedDbText(outputGainDb(x));
    if (index == 11)
    {
        const float f = highPassHz(x);
        // The default 0.01 gives 6.98 Hz and prints 6.98Hz, while 0.5 prints 251Hz.
        const wchar_t* format = f < 10.0f ? L"%1.2fHz" : f < 100.0f ? L"%1.1fHz" : L"%1.0fHz";
        return wstringWithFormat(format, static_cast<double>(f));
    }
    if (index == 12)
    {
        const float f = lowPassHz(x);
        return wstringWithFormat(f < 10000.0f ? L"%1.1fHz" : L"%1.0fHz", static_cast<double>(f));
    }
    return BandEqualiser<13>::knobText(index);
}

// Channel 0; the input buffer is left holding the signal after the high-pass.
void FxEQ10::filterBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const auto n = static_cast<unsigned>(p.iFrames);
    float* x = p.in[0];
    for (FiltBiQuad& band : m_band)
        band.vDSP_process(x, x, n);
    m_highPass.HPF_Process(x, x, n);
    m_lowPass.LPF_Process(x, p.out[0], n);
    vDSP_vsmul(p.out[0], 1, &m_fGain, p.out[0], 1, n);
}

void FxEQ10::clearState() noexcept
{
    for (FiltBiQuad& band : m_band)
        band.clearBuffer();
    m_highPass.clear();
    m_lowPass.clear();
    // The two cutoffs are set again from the stored knobs; the bands are not redesigned, so
    // clearBuffer has to leave their coefficients alone.
    reapplyParameters({11, 12});
}
