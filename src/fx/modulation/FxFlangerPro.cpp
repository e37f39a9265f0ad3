/*
 * Maps five knobs onto the flanger model's settings, with the depth tied to the centre delay so
 * that neither can be set alone.
 */
#include "fx/modulation/FxFlangerPro.h"

#include "fx/modulation/ChorusRates.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.4f}, {0.6f}, {0.5f}, {0.6f}, {0.0f}};
} // namespace

FxFlangerPro::FxFlangerPro() : FlangerModel(2, 1.0f)
{
    defineParameters(kParameters);
    settings.targetWet = 0.7f;
    // The centre last: it applies the depth again against itself.
    reapplyParameters({0, 1, 3, 4, 2});
}

// For knob values up to 1 the depth exceeds neither the centre nor 4 ms. With the centre at 2.1 ms
// a knob of 0.6 gives 1.26 ms; at 4.1 ms the limit takes over and it gives 2.4 ms.
float FxFlangerPro::depthFor(float value) const noexcept
{
    const float limit = seconds(0.004);
    return settings.centre > limit ? value * limit : value * settings.centre;
}

void FxFlangerPro::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        settings.targetRate = 1.0f + 9.0f * ChorusRates::taper(value);
        break;
    case 1:
        settings.targetDepth = depthFor(value);
        break;
    case 2:
        settings.centre = settings.targetCentre = seconds(0.0001 + 0.004 * static_cast<double>(value));
        // A moved centre changes what the depth knob is a share of.
        settings.targetDepth = depthFor(param(1));
        break;
    case 3:
        settings.feedback = value;
        break;
    case 4:
        settings.subtract = value >= 0.5f;
        break;
    default:
        break;
    }
}

std::wstring FxFlangerPro::getParameterText(int index)
{
    if (index == 4)
        return param(4) < 0.5f ? L"Even" : L"Odd";
    return FxCommon::getParameterText(index);
}
