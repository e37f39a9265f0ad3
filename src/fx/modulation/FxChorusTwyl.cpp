/*
 * Passes rate, wet gain and depth to the two-line chorus base and runs the voicing equaliser in
 * place over an output while the mode calls for it. A new sample rate prepares the lines and
 * designs the voicing before the parameters are replayed.
 */
#include "fx/modulation/FxChorusTwyl.h"

#include "dsp/FxFormat.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.2f}, {0.5f}, {0.7f}, {0.8f}};
} // namespace

FxChorusTwyl::FxChorusTwyl()
{
    defineParameters(kParameters, RepeatedValues::Ignore);
    onSampleRateChanged();
}

void FxChorusTwyl::onSampleRateChanged()
{
    prepareLines();
    voicing.design();
    reapplyParameters({3, 0, 2, 1});
}

void FxChorusTwyl::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        setRate(value);
        break;
    case 1:
        setWetGain(value);
        break;
    case 2:
        setDepth(value);
        break;
    default:
        mode = value;
        break;
    }
}

std::wstring FxChorusTwyl::getParameterText(int index)
{
    const float v = param(index);
    switch (index)
    {
    case 1:
    case 2:
        // Shown on a scale of 0 to 6: a stored 0.5 reads "3.0".
        return wstringWithFormat(L"%1.1f", static_cast<double>(6.0f * v));
    case 3:
        return v > 0.5f ? L"Analog1" : L"Analog2";
    default:
        return FxCommon::getParameterText(index);
    }
}

void FxChorusTwyl::tone(int channel, float* out, int n) noexcept
{
    if (voiced())
        voicing.process(channel, out, n);
}
