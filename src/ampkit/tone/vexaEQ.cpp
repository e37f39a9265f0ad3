#include "ampkit/tone/vexaEQ.h"

#include "dsp/BlockChunks.h"
#include "dsp/FxFormat.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

namespace
{
constexpr int kParameters = 2 + 4 * vexaEQ::kBands;

// Mix 1 (filtered only) and level 0.5 (0 dB) are what a new module runs. The band fields are
// physical: gain in dB, centre in Hz (the design keeps it to where a peak is stable), Q, and
// the enable value, which filters at exactly 1 and so keeps any other value it is given.
constexpr std::array<FxParameterSpec, kParameters> kSpecs = []
{
    std::array<FxParameterSpec, kParameters> specs{};
    specs[0] = {1.0f};
    specs[1] = {0.5f};
    for (int b = 0; b < vexaEQ::kBands; ++b)
    {
        specs[static_cast<size_t>(2 + 4 * b)] = {0.0f, -vexaEQ::kMaxGainDb, vexaEQ::kMaxGainDb};
        specs[static_cast<size_t>(3 + 4 * b)] = {100.0f, 0.0f, vexaEQ::kMaxHz};
        specs[static_cast<size_t>(4 + 4 * b)] = {0.7f, 0.0f, vexaEQ::kMaxQ};
        specs[static_cast<size_t>(5 + 4 * b)] = {0.0f, 0.0f, FLT_MAX};
    }
    return specs;
}();

int bandOf(int index) noexcept
{
    return (index - 2) / 4;
}

int fieldOf(int index) noexcept // 0 gain, 1 frequency, 2 Q, 3 enable
{
    return (index - 2) % 4;
}
} // namespace

vexaEQ::vexaEQ() : AmpModuleFx(kSpecs)
{
    onSampleRateChanged();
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
    designBand(band, param(base), param(base + 1), param(base + 2));
}

void vexaEQ::designBand(int band, float db, float hz, float q) noexcept
{
    bands[band].setPK(db, safeHz(hz), std::max(q, 0.1f));
}

void vexaEQ::applyParameter(int index, float v)
{
    if (index == 0)
        wet = v;
    else if (index == 1)
        gain = dbToGain(12.0 * v - 6.0);
    else if (fieldOf(index) < 3)
    {
        // The band's three values as they will be once v is stored.
        const int base = 2 + 4 * bandOf(index);
        float field[3] = {param(base), param(base + 1), param(base + 2)};
        field[index - base] = v;
        designBand(bandOf(index), field[0], field[1], field[2]);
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
    const auto block = static_cast<unsigned>(std::max(n, 0));
    bool on[kBands];
    for (int b = 0; b < kBands; ++b)
        on[b] = param(5 + 4 * b) == 1.0f;
    const double m = wet;
    const float g = gain;
    float d[BlockChunks::kFrames]; // the dry piece
    const auto piece = [&](unsigned done, unsigned count) noexcept
    {
        float* x = y + done;
        std::copy(x, x + count, d);
        for (int b = 0; b < kBands; ++b)
            if (on[b])
                bands[b].vDSP_process(x, x, count);
        for (unsigned i = 0; i < count; ++i)
            x[i] = static_cast<float>((m * x[i] + (1.0 - m) * d[i]) * g);
    };
    BlockChunks::forEach(block, piece);
}
