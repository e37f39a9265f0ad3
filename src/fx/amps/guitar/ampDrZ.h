#pragma once

#include "fx/amps/CleanAmp.h"

// "DrZ": three knobs; the preamp volume takes the input, the tone stack's middle stays at 0.5,
// and the outer DC blocker sits at 10 Hz.
class ampDrZ final : public CleanAmp
{
public:
    ampDrZ();
};
