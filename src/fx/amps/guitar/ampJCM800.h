#pragma once

#include "fx/amps/GuitarAmp.h"

// "JCM800": the gain switch (knob 6) sets tube stage B.
class ampJCM800 final : public GuitarAmp
{
public:
    ampJCM800();

private:
    void applySwitch(AmpRole role, bool upper) override;
};
