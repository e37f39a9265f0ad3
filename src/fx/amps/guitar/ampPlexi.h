#pragma once

#include "fx/amps/GuitarAmp.h"

// "Plexi": the reference chain of the guitar models.
class ampPlexi final : public GuitarAmp
{
public:
    ampPlexi();
};
