#pragma once

#include "fx/amps/GuitarAmp.h"

// "ENGL": two low-passes between the tube stages, a low shelf at the input and the "Fire625"
// tone stack (left out at a rate without its table).
class ampENGL final : public GuitarAmp
{
public:
    ampENGL();
};
