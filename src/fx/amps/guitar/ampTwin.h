#pragma once

#include "fx/amps/CleanAmp.h"

// "Twin": the bright switch (knob 4, on above 0.5) picks one of two high shelves ahead of the
// preamp; the push-pull stage has no anti-alias filters.
class ampTwin final : public CleanAmp
{
public:
    ampTwin();
};
