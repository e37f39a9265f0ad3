#pragma once

#include "fx/amps/GuitarAmp.h"

// "MatchlessDC30": bass and treble on the "DC30" tone stack, whose middle is the stored
// "PreampVol" (taken up the next time "Bass" or "Treble" is applied), and a cut knob
// ("Presence") after the master; nothing between the tube stages but the DC blocker.
class ampMatchlessDC30 final : public GuitarAmp
{
public:
    ampMatchlessDC30();
};
