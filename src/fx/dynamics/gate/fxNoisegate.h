#pragma once

#include "fx/dynamics/gate/ThreeBandGate.h"

// "vexa.noisegate" (the engine's fixed gate) and "Noisegate": keyed on channel 0 of the key
// inputs, or on its own input when the host passes none. Parameters: 0 threshold, 1 gate
// speed, 2 stored only.
class fxNoisegate : public ThreeBandGate
{
public:
    fxNoisegate();
    void onSampleRateChanged() override;

protected:
    // For a gate of the same keyed design with other defaults; it applies them itself.
    explicit fxNoisegate(std::span<const FxParameterSpec> parameters) : ThreeBandGate(parameters) {}

    void applyParameter(int index, float value) noexcept override;
    const float* detectorInput(const IFxCommon::ProcessParam& p) const noexcept override;
};
