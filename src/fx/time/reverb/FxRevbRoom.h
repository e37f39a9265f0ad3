#pragma once

#include "fx/time/reverb/FxRevbRoomSmall.h"

// "RevbRoom": the room reverb with the early-reflection taps fixed in samples (149 to 104 at
// every rate), room size 0 to 1 giving comb feedback 0.868 to 0.9576 and brightness damping
// 0.9 to 0.1. One instance per channel.
class FxRevbRoom : public FxRevbRoomSmall
{
public:
    FxRevbRoom() : FxRevbRoomSmall(Voicing::Older) {}
};
