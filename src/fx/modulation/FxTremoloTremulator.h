#pragma once

#include "fx/modulation/SyncedTremolo.h"

// "Tremolator": the synchronised tremolo with a free rate of 0.5 .. 5.99 Hz on the audio taper;
// each synchronised rate is also written to standard output.
class FxTremoloTremulator final : public SyncedTremolo
{
public:
    FxTremoloTremulator();

protected:
    float freeRate(float value) const noexcept override;
};
