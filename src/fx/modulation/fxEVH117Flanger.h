#pragma once

#include "fx/modulation/FlangerModel.h"

// "KELTO.EVH117": one voice, its centre delay a glided knob. Parameters: 0 manual (centre
// 4.1 .. 8.1 ms), 1 width (depth 0 .. 4 ms), 2 rate (0.1 .. 5 Hz), 3 regeneration (feedback
// 0 .. 0.9). The wet gain is 0.6.
class fxEVH117Flanger final : public FlangerModel
{
public:
    fxEVH117Flanger();

protected:
    void applyParameter(int index, float value) override;
    void applyRate() override { reapplyParameters({2, 0, 1}); }
};
