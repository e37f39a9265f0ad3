#pragma once

#include "fx/amps/GuitarAmp.h"

// "EVH": three input filters, two low-passes between the tube stages and a voice switch
// (knob 6, the high-gain voice from 0.5 up) that sets both tube stages.
class ampEVH final : public GuitarAmp
{
public:
    ampEVH();

private:
    void applyModelKnob(int, float value) override;
};
