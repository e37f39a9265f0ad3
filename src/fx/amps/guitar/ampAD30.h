#pragma once

#include "fx/amps/GuitarAmp.h"

// "OrangeAD30": no presence block and no sag; the channel switch (knob 5) sets the input and
// inter-stage shelves, both tube stages, the preamp table and the output gain. It applies every
// value it is given, an unchanged one too.
class ampAD30 final : public GuitarAmp
{
public:
    ampAD30();

private:
    void applySwitch(AmpRole role, bool upper) override;
};
