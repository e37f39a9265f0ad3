#pragma once

#include "fx/modulation/SyncedTremolo.h"

// "KELTO.Tremulator": the synchronised tremolo with a free rate of 0.1 .. 5 Hz.
class FxDemeterTremulatorTremolo final : public SyncedTremolo
{
public:
    FxDemeterTremulatorTremolo();

protected:
    float freeRate(float value) const noexcept override { return 4.9f * value + 0.1f; }
};
