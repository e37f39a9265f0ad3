#pragma once

#include "fx/modulation/TremoloModel.h"

// "Tremolo": parameters 0 rate (1.25 .. 5 Hz), 1 depth, 2 mix; unchanged values are ignored.
class FxTremolo final : public TremoloModel
{
public:
    FxTremolo();

protected:
    void applyParameter(int index, float value) override;
};
