/*
 * Maps the rack knobs to a decibel stage with gains before and after it, and supplies their
 * display texts. Processing goes through the header's compress template, here with a meter that
 * does nothing; a metered subclass passes its own callback to the same loop.
 */
#include "fx/dynamics/comp/RackCompressor.h"

#include "dsp/FxFormat.h"

#include <cmath>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.001f}, {0.5f}, {0.5f}, {0.8f}, {0.5f}, {0.5f}, {0.1f}};
constexpr double kRatioBounds[] = {0.0005, 0.0015, 0.0025, 0.0035, 0.0045};
constexpr float kRatios[] = {1.0f, 4.0f, 8.0f, 12.0f, 20.0f, 50.0f};
const wchar_t* const kRatioTexts[] = {L"1", L"4", L"8", L"12", L"20", L"ALL"};

int ratioStep(float x) noexcept
{
    int k = 0;
    // The bounds lie halfway between the stored steps, so 0.003 passes three of them and selects
    // ratio 12. Stopping at 5 keeps the index inside the six-entry tables, and larger values
    // select "ALL".
    while (k < 5 && static_cast<double>(x) >= kRatioBounds[k])
        ++k;
    return k;
}

float gainFor(float x) noexcept
{
    return CompressorLaw::dbToGain(30.0f * x - 15.0f);
}

std::wstring thresholdText(float x)
{
    const double db = static_cast<double>(60.0f * x - 60.0f);
    // Zero gets a fixed text to keep its minus sign. Otherwise values above -10 show one decimal,
    // as in "-5.0dB", and lower ones none, as in "-12dB".
    if (db == 0.0)
        return L"-0.0dB";
    return wstringWithFormat(db > -10.0 ? L"%1.1fdB" : L"%1.0fdB", db);
}
} // namespace

RackCompressor::RackCompressor(bool metered)
{
    defineParameters(std::span(kParameters, metered ? 7u : 6u));
    // Matches the default ratio knob of 0.001, as index 0 is not in the list reapplied below.
    m_stage.ratio = 4.0f;
    reapplyParameters({1, 2, 3, 4, 5});
    m_stage.settleThreshold();
}

float RackCompressor::ratioFor(float x) noexcept
{
    return kRatios[ratioStep(x)];
}

void RackCompressor::onSampleRateChanged()
{
    // Attack and release are the two knobs whose coefficients depend on the sample rate.
    reapplyParameters({1, 2});
}

void RackCompressor::applyParameter(int index, float value) noexcept
{
    switch (index)
    {
    case 0:
        m_stage.ratio = ratioFor(value);
        break;
    case 1:
        // Halfway gives 0.5 x 79.8 + 0.2 = 40.1 ms, divided by 1000 for seconds.
        m_stage.attackCoeff = CompressorLaw::timeCoeff(((1.0f - value) * 79.8f + 0.2f) / 1000.0f);
        break;
    case 2:
        m_stage.releaseCoeff = CompressorLaw::timeCoeff(((1.0f - value) * 1050.0f + 50.0f) / 1000.0f);
        break;
    case 3:
        m_stage.setThreshold(60.0f * value - 60.0f);
        break;
    case 4:
        m_fInputGain = gainFor(value);
        break;
    case 5:
        m_fMakeUp = gainFor(value);
        break;
    default:
        break;
    }
}

std::wstring RackCompressor::getParameterText(int index)
{
    if (!parameters().contains(index))
        return {};
    const float x = param(index);
    switch (index)
    {
    case 0:
        return kRatioTexts[ratioStep(x)];
    case 1:
    case 2:
        // Shows a dial from 1.0 to 9.0 rather than milliseconds; halfway reads 5.0.
        return wstringWithFormat(L"%1.1f", static_cast<double>(8.0f * x + 1.0f));
    case 3:
        return thresholdText(x);
    default:
        return FxCommon::getParameterText(index);
    }
}

void RackCompressor::compressBlock(float* in, float* out, int n) noexcept
{
    compress(in, out, n, [](float, float) noexcept {});
}
