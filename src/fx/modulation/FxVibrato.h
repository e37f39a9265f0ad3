#pragma once

#include "dsp/FxCommon.h"
#include "fx/modulation/ChorusSide.h"

#include <array>

// "Vibrato01": one tap swept by a cosine around 2.1 ms, added to the dry signal. Parameters:
// 0 speed (0.08 .. 10 Hz), 1 depth (0 .. 2 ms), 2 mix. Unchanged values are ignored.
class FxVibrato final : public FxCommon
{
public:
    FxVibrato();

    void onSampleRateChanged() override;
    void reset() override { side.line.clear(); }

    const ChorusSide& vibrato() const noexcept { return side; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    ChorusSide side;
    float mix = 0.0f;
};
