/*
 * Turns ten parameter values into band, mix and output settings, then runs the bands as one series
 * over channel 0. A derived class decides what a band value drives and how it reads as text.
 */
#include "fx/drive/vexadist/VexaDistBandFx.h"

#include "dsp/FxFormat.h"
#include "dsp/OutputGuard.h"
#include "fx/drive/vexadist/VexaDistBandSeries.h"
#include "fx/drive/vexadist/VexaDistControls.h"

VexaDistBandFx::VexaDistBandFx(int bands) : m_count(bands)
{
    defineParameters(kParameters);
    // These point into this object, so a member-wise copy would run the source's bands.
    for (int b = 0; b < kMaxBands; ++b)
        m_order[b] = &m_bands[b];
}

void VexaDistBandFx::onSampleRateChanged()
{
    reapplyParameters();
}

void VexaDistBandFx::applyParameter(int index, float value)
{
    if (index == kOutput)
        m_outputGain = VexaDist::dbToGain(36.0f * VexaDist::applied(value) - 18.0f);
    else if (index == kMix)
        m_mix = VexaDist::applied(value);
    else
        applyBand(index, value);
}

std::wstring VexaDistBandFx::getParameterText(int index)
{
    // A value of 0.75 gives 36 x 0.75 - 18 = 9 dB.
    if (index == kOutput)
        return signedDbText(36.0f * param(index) - 18.0f);
    if (index == kMix)
        return VexaDist::percentText(param(index));
    if (index >= 0 && index < kOutput)
        return bandText(index);
    return FxCommon::getParameterText(index);
}

void VexaDistBandFx::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    // Tested before the cast, which would turn a negative count into a huge one.
    if (p.iFrames <= 0)
        return;
    const auto n = static_cast<unsigned>(p.iFrames);
    VexaDistBandSeries::run(m_order, m_count, p.in[0], p.out[0], n,
                            VexaDistBandSeries::WetDry{m_mix, m_outputGain});
    OutputGuard::clean(p.out[0], p.iFrames);
}
