/*
 * Spreads a flat list of 34 parameters over the mix, the output gain and eight bands with one
 * filter each. A new gain, frequency or Q is stored and redesigns that band's filter, while the on
 * flag only decides whether processBlock() puts the filter in the series. Each block gathers the
 * enabled filters in band order, runs them from input to output and mixes the result with the dry
 * signal.
 */
#include "fx/drive/vexadist/fxVexaDistGEQ.h"

#include "dsp/FxFormat.h"
#include "dsp/OutputGuard.h"
#include "fx/drive/vexadist/VexaDistBandSeries.h"
#include "fx/drive/vexadist/VexaDistControls.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace
{
constexpr int kCount = 2 + 4 * fxVexaDistGEQ::kBands;
constexpr float kDefaultHz[fxVexaDistGEQ::kBands] = {50.0f,   100.0f,  200.0f,  400.0f,
                                                     1000.0f, 2000.0f, 5000.0f, 10000.0f};

constexpr std::array<FxParameterSpec, kCount> makeParameters()
{
    std::array<FxParameterSpec, kCount> specs{};
    specs[fxVexaDistGEQ::kMix] = VexaDist::unbounded(1.0f);
    specs[fxVexaDistGEQ::kOutput] = VexaDist::unbounded(0.5f);
    for (std::size_t b = 0; b < fxVexaDistGEQ::kBands; ++b)
    {
        const bool pass = b == 0 || b == fxVexaDistGEQ::kBands - 1;
        specs[2 + 4 * b] = VexaDist::unbounded(0.0f);
        specs[3 + 4 * b] = VexaDist::unbounded(kDefaultHz[b]);
        specs[4 + 4 * b] = VexaDist::unbounded(pass ? 0.7f : 1.0f);
        specs[5 + 4 * b] = VexaDist::unbounded(0.0f);
    }
    return specs;
}
constexpr std::array<FxParameterSpec, kCount> kParameters = makeParameters();

// The order must match the offsets in makeParameters(), since a field is found as (index - 2) % 4.
enum Field
{
    Gain,
    Frequency,
    Q,
    On
};
} // namespace

fxVexaDistGEQ::fxVexaDistGEQ()
{
    defineParameters(kParameters);
    reapplyParameters();
}

void fxVexaDistGEQ::onSampleRateChanged()
{
    // Both the coefficients and the upper frequency limit depend on the rate, so each band is
    // designed again from its parameters.
    reapplyParameters();
}

void fxVexaDistGEQ::applyParameter(int index, float value)
{
    if (index == kMix)
    {
        m_mix = VexaDist::applied(value);
        return;
    }
    if (index == kOutput)
    {
        m_outputGain = VexaDist::dbToGain(12.0f * VexaDist::applied(value) - 6.0f);
        return;
    }
    // Index 15 gives 13 / 4 = 3 and 13 % 4 = 1, the frequency of m_band[3].
    const int b = (index - 2) / 4;
    Band& band = m_band[b];
    switch ((index - 2) % 4)
    {
    case Gain:
        band.gainDb = std::clamp(value, -60.0f, 60.0f);
        break;
    case Frequency:
        band.hz = value;
        break;
    case Q:
        band.q = std::clamp(value, 0.1f, 100.0f);
        break;
    default:
        band.on = value == 1.0f;
        // No redesign is needed: the other fields design the filter even while the band is off.
        return;
    }
    design(b);
}

void fxVexaDistGEQ::design(int b) noexcept
{
    Band& band = m_band[b];
    // The limited frequency is written back, so the text shows what the filter was designed with.
    band.hz = VexaDist::designHz(band.hz);
    if (b == 0)
        m_filters[b].setHP(band.gainDb, band.hz, band.q);
    else if (b == kBands - 1)
        m_filters[b].setLP(band.gainDb, band.hz, band.q);
    else
        m_filters[b].setPK(band.gainDb, band.hz, band.q);
}

std::wstring fxVexaDistGEQ::getParameterText(int index)
{
    if (index == kMix)
        return wstringWithFormat(L"%1.1f%%", static_cast<double>(100.0f * param(index)));
    if (index == kOutput) // the gain applied
        return wstringWithFormat(L"%1.1fdB", static_cast<double>(12.0f * param(index) - 6.0f));
    // Must come before the band lookup: index 34 would give band 8, one past the end of m_band.
    if (index < 0 || index >= kCount)
        return FxCommon::getParameterText(index);
    const Band& band = m_band[(index - 2) / 4];
    switch ((index - 2) % 4)
    {
    case Gain:
        return wstringWithFormat(L"%1.1fdB", static_cast<double>(band.gainDb));
    case Frequency:
        return VexaDist::hertzText(band.hz);
    case Q:
        return wstringWithFormat(L"%1.2f", static_cast<double>(band.q));
    default:
        return band.on ? L"ON" : L"OFF";
    }
}

void fxVexaDistGEQ::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    // A negative count would turn into a huge one in the cast to unsigned below.
    if (p.iFrames <= 0)
        return;
    FiltBiQuad* enabled[kBands];
    int count = 0;
    for (int b = 0; b < kBands; ++b)
        if (m_band[b].on)
            enabled[count++] = &m_filters[b];
    const double wet = m_mix, gain = m_outputGain;
    // The gain scales the dry part too: at wet = 0 the output is x times gain, not plain x.
    const auto mix = [wet, gain](unsigned, float x, float y) noexcept
    { return static_cast<float>((wet * y + (1.0 - wet) * x) * gain); };
    VexaDistBandSeries::run(enabled, count, p.in[0], p.out[0], static_cast<unsigned>(p.iFrames), mix);
    OutputGuard::clean(p.out[0], p.iFrames);
}
