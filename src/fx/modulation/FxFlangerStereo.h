#pragma once

#include "fx/modulation/FlangerModel.h"

// "KELTO.Flanger": two voices swept in phase around 4.1 ms, feedback 0.6. Parameters: 0 rate
// (0.1 .. 5 Hz), 1 wet gain, 2 depth (0 .. 4 ms).
class FxFlangerStereo final : public FlangerModel
{
public:
    FxFlangerStereo();

    void capability(FxCapability& c) override { c = AllChannels; }

protected:
    void applyParameter(int index, float value) override;
    void applyRate() override;
};
