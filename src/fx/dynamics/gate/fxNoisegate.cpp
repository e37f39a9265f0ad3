#include "fx/dynamics/gate/fxNoisegate.h"

fxNoisegate::fxNoisegate() : ThreeBandGate(3)
{
    setParameter(0, 0.01f);
    setParameter(1, 0.01f);
    onSampleRateChanged();
}

// The speeds follow the stored gate-speed knob at the new rate.
void fxNoisegate::onSampleRateChanged()
{
    designSplitFilters();
    setParameter(0, m_fParams[0]);
    setParameter(1, m_fParams[1]);
}

void fxNoisegate::applyParameter(int index, float value) noexcept
{
    if (index == 0)
        setThreshold(thresholdFor(value));
    else if (index == 1)
        setGateSpeed(value);
}

const float* fxNoisegate::detectorInput(const IFxCommon::ProcessParam& p) const noexcept
{
    if (p.sideChain != nullptr && p.sideChain[0] != nullptr)
        return p.sideChain[0];
    return p.in[0];
}
