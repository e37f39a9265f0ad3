#include "ampkit/common/AmpModuleFx.h"

#include "dsp/FxFormat.h"
#include "dsp/OutputGuard.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kCodes[] = {0.0f,   0.001f, 0.002f, 0.003f, 0.004f, 0.005f, 0.006f, 0.007f,
                            0.008f, 0.009f, 0.010f, 0.011f, 0.012f, 0.013f, 0.014f, 0.015f};
} // namespace

AmpModuleFx::AmpModuleFx(std::span<const FxParameterSpec> specs)
{
    defineParameters(specs);
}

std::wstring AmpModuleFx::getParameterText(int index)
{
    return parameters().contains(index) ? parameterText(index) : FxCommon::getParameterText(index);
}

int AmpModuleFx::exactCode(float v, int codes) noexcept
{
    const int n = std::min(codes, static_cast<int>(std::size(kCodes)));
    for (int k = 0; k < n; ++k)
        if (v == kCodes[k])
            return k;
    return -1;
}

int AmpModuleFx::thresholdCode(float v) noexcept
{
    if (v < 0.0005f)
        return 0;
    if (v < 0.0015f)
        return 1;
    return v < 0.0025f ? 2 : 3;
}

float AmpModuleFx::dbToGain(double db) noexcept
{
    return static_cast<float>(std::pow(10.0, db / 20.0));
}

std::wstring AmpModuleFx::formatText(const wchar_t* format, float value)
{
    return wstringWithFormat(format, static_cast<double>(value));
}

void AmpModuleFx::setAll(float value)
{
    for (int i = 0; i < getNumParameters(); ++i)
        setParameter(i, value);
}

void AmpModuleFx::setDefaults()
{
    for (int i = 0; i < getNumParameters(); ++i)
        setParameter(i, parameters().spec(i).defaultValue);
}

void AmpModuleFx::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    if (p.iChannels < 1 || p.iFrames <= 0)
        return;
    // Only non-finite samples are replaced: any finite input passes as it is.
    OutputGuard::admit(p.in[0], p.out[0], p.iFrames, FLT_MAX);
    processMono(p.out[0], p.iFrames);
    // Filter tails decay through the denormal range; flushed as the audio thread's FTZ would.
    OutputGuard::clean(p.out[0], p.iFrames);
    // The wrapper hands a mono effect one channel; any further channel passes unchanged.
    for (int c = 1; c < p.iChannels; ++c)
        if (p.in[c] != p.out[c])
            std::memmove(p.out[c], p.in[c], static_cast<size_t>(p.iFrames) * sizeof(float));
}
