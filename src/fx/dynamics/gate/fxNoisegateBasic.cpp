/*
 * Runs the three-band gate with separate opening and closing speeds and a choice of how far closed
 * bands drop.
 */
#include "fx/dynamics/gate/fxNoisegateBasic.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.01f}, {0.7f}, {0.7f}, {1.0f}};
} // namespace

fxNoisegateBasic::fxNoisegateBasic() : ThreeBandGate(kParameters)
{
    // Set before the knobs are applied, so that the opening speed in parameter 1 leaves closeCoeff
    // to parameter 2.
    m_bOwnClosingSpeed = true;
    reapplyParameters({3, 0, 1, 2});
    onSampleRateChanged();
}

void fxNoisegateBasic::onSampleRateChanged()
{
    designSplitFilters();
    reapplyParameters({3, 0, 1, 2});
}

std::wstring fxNoisegateBasic::getParameterText(int index)
{
    if (index == 3)
        return param(3) > 0.5f ? L"MUTE" : L"REDUC";
    return ThreeBandGate::getParameterText(index);
}

void fxNoisegateBasic::applyParameter(int index, float value) noexcept
{
    switch (index)
    {
    case 0:
        setThreshold(thresholdFor(value));
        break;
    case 1:
        setGateSpeed(value);
        break;
    case 2:
    {
        // One closing speed for all three bands: the default 0.7 gives 130 x 0.7 + 15 = 106 Hz.
        const float c = speedCoeff(130.0f * value + 15.0f);
        for (BandState& b : m_band)
            b.closeCoeff = c;
        break;
    }
    default:
        for (BandState& b : m_band)
            b.floor = value > 0.5f ? 0.0f : 0.1f;
        break;
    }
}
