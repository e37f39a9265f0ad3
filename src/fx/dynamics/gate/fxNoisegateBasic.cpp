#include "fx/dynamics/gate/fxNoisegateBasic.h"

fxNoisegateBasic::fxNoisegateBasic() : ThreeBandGate(4)
{
    m_bOwnClosingSpeed = true;
    setParameter(3, 1.0f);
    setParameter(0, 0.01f);
    setParameter(1, 0.7f);
    setParameter(2, 0.7f);
    onSampleRateChanged();
}

void fxNoisegateBasic::onSampleRateChanged()
{
    designSplitFilters();
    for (int index : {3, 0, 1, 2})
        setParameter(index, m_fParams[index]);
}

std::wstring fxNoisegateBasic::getParameterText(int index)
{
    if (index == 3)
        return m_fParams[3] > 0.5f ? L"MUTE" : L"REDUC";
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
