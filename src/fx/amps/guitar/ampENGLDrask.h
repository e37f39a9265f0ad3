#pragma once

#include "fx/amps/GuitarAmp.h"

// "ENGLDrask": the "ENGL" chain with the greenback cabinet, its length following the rate.
class ampENGLDrask final : public GuitarAmp
{
public:
    ampENGLDrask();
};
