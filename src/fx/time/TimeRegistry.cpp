#include "fx/time/TimeRegistry.h"

#include "fx/time/reverb/FxRevbRoomSmall.h"
#include "fx/time/reverb/FxRevbVEXA.h"

void registerTimeFx(DSPLib::FactoryMap& map)
{
    using DSPLib::registerFx;
    registerFx<FxRevbRoomSmall>(map, "vexa.roomControl");
    registerFx<FxRevbVEXA>(map, "vexa.roomControlDesktop");
}
