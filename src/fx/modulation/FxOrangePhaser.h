#pragma once

#include "fx/modulation/PhaserModel.h"

// "KELTO.OrangePhaser": the reference sweep on two channels in phase, fixed feedback 0.6.
// Parameters: 0 depth (curved taper), 1 rate.
class FxOrangePhaser final : public PhaserModel
{
public:
    FxOrangePhaser();

    void capability(FxCapability& c) override { c = AllChannels; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;
};
