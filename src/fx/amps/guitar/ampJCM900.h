#pragma once

#include "fx/amps/GuitarAmp.h"

// "JCM900": three input equaliser filters in place of the high-pass, no switch.
class ampJCM900 final : public GuitarAmp
{
public:
    ampJCM900();
};
