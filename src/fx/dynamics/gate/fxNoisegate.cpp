/*
 * Maps two knobs to the gate's threshold and speed, and picks the signal that drives the detector.
 */
#include "fx/dynamics/gate/fxNoisegate.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.01f}, {0.01f}, {0.0f}};
} // namespace

fxNoisegate::fxNoisegate() : ThreeBandGate(kParameters)
{
    // Parameter 2 is left out because applyParameter() does nothing with it.
    reapplyParameters({0, 1});
    onSampleRateChanged();
}

// The speeds follow the stored gate-speed knob at the new rate.
void fxNoisegate::onSampleRateChanged()
{
    designSplitFilters();
    reapplyParameters({0, 1});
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
    // Either the channel array or its first channel may be null.
    if (p.sideChain != nullptr && p.sideChain[0] != nullptr)
        return p.sideChain[0];
    return p.in[0];
}
