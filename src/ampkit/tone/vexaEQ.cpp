#include "ampkit/tone/vexaEQ.h"

#include "dsp/FxFormat.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kParameters = 2 + 4 * vexaEQ::kBands;

int bandOf(int index) noexcept
{
    return (index - 2) / 4;
}

int fieldOf(int index) noexcept // 0 gain, 1 frequency, 2 Q, 3 enable
{
    return (index - 2) % 4;
}
} // namespace

vexaEQ::vexaEQ() : AmpModuleFx(kParameters)
{
    for (int b = 0; b < kBands; ++b)
    {
        storeParam(3 + 4 * b, 100.0f);
        storeParam(4 + 4 * b, 0.7f);
        designBand(b);
    }
}

float vexaEQ::safeHz(float hz) noexcept
{
    return std::clamp(hz, 10.0f, 0.45f * LibCommon::sampleRate);
}

void vexaEQ::onSampleRateChanged()
{
    for (int b = 0; b < kBands; ++b)
        designBand(b);
}

void vexaEQ::designBand(int band) noexcept
{
    const int base = 2 + 4 * band;
    bands[band].setPK(param(base), safeHz(param(base + 1)), std::max(param(base + 2), 0.1f));
}

void vexaEQ::applyParameter(int index, float v)
{
    if (index == 0)
        wet = v;
    else if (index == 1)
        gain = dbToGain(12.0 * v - 6.0);
    else if (fieldOf(index) < 3)
    {
        storeParam(index, v);
        designBand(bandOf(index));
    }
}

std::wstring vexaEQ::parameterText(int index)
{
    // The texts show what runs, in the parameters' own units.
    const auto v = static_cast<double>(param(index));
    if (index == 0)
        return wstringWithFormat(L"%1.1f%%", static_cast<double>(wet) * 100.0);
    if (index == 1)
        return wstringWithFormat(L"%1.1fdB", 20.0 * std::log10(static_cast<double>(gain)));
    switch (fieldOf(index))
    {
    case 0:
        return wstringWithFormat(L"%1.1fdB", v);
    case 1:
        return formatText(L"%1.1fHz", safeHz(param(index)));
    case 2:
        return wstringWithFormat(L"%1.2f", std::max(v, 0.1));
    default:
        return param(index) == 1.0f ? L"On" : L"Off";
    }
}

void vexaEQ::processMono(float* y, int n) noexcept
{
    if (dry.size() < n)
        dry.resizeTo(n); // grows only with the block size
    float* d = dry.get();
    std::copy(y, y + n, d);
    for (int b = 0; b < kBands; ++b)
        if (param(5 + 4 * b) == 1.0f)
            bands[b].vDSP_process(y, y, static_cast<unsigned>(n));
    const double m = wet;
    for (int i = 0; i < n; ++i)
        y[i] = static_cast<float>((m * y[i] + (1.0 - m) * d[i]) * gain);
}
