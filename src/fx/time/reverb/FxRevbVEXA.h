#pragma once

#include "fx/time/reverb/FxRevbRoomSmall.h"

// "vexa.roomControlDesktop": the room reverb as one instance for both channels.
class FxRevbVEXA : public FxRevbRoomSmall
{
public:
    void capability(FxCapability& c) override { c = AllChannels; }
};
