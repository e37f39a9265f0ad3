#pragma once

#include "fx/amps/GuitarAmp.h"

// "LaneyGH50": a Taper preamp and a gain switch (knob 6) that sets both tube stages.
class ampLaneyGH50 final : public GuitarAmp
{
public:
    ampLaneyGH50();

private:
    void applySwitch(AmpRole role, bool upper) override;
};
