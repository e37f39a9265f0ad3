#pragma once

#include "fx/amps/GuitarAmp.h"

// "Bogner": the sag runs ahead of presence, tone stack and master; the gain switch (knob 6)
// sets both tube stages, its lower setting being the higher gain.
class ampBogner final : public GuitarAmp
{
public:
    ampBogner();

private:
    void applySwitch(AmpRole role, bool upper) override;
};
