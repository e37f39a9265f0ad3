#pragma once

#include "fx/modulation/FlangerModel.h"

// "Flanger": two voices swept against each other around 2.1 ms, feedback 0.6; unchanged values
// are ignored. Parameters: 0 rate (0.08 .. 10 Hz), 1 wet gain, 2 depth (0 .. 2 ms).
class FxFlanger final : public FlangerModel
{
public:
    FxFlanger();

    void capability(FxCapability& c) override { c = AllChannels; }

protected:
    void applyParameter(int index, float value) override;
    void applyRate() override;
};
