#pragma once

#include "fx/modulation/PhaserModel.h"

// "KELTO.MutronPhaserII": four stages, sine LFO, rate-corrected coefficient, first channel only.
// Parameters: 0 feedback, 1 depth, 2 rate (0.1 .. 5 Hz).
class fxMutronPhaserII final : public PhaserModel
{
public:
    fxMutronPhaserII();

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override { runMono(p); }
    bool hasTwinPath() const noexcept override { return true; }
};
