/*
 * Ties each of the two delay classes to its string id in the caller's factory map.
 */
#include "fx/drive/vexadelay/VexaDelayRegistry.h"

#include "fx/drive/vexadelay/FxVexaPedalDelayI.h"
#include "fx/drive/vexadelay/FxVexaPedalDelayII.h"

void registerVexaDelayFx(DSPLib::FactoryMap& map)
{
    using DSPLib::registerFx;
    registerFx<FxVexaPedalDelayI>(map, "VPDelay.DelayI");
    registerFx<FxVexaPedalDelayII>(map, "VPDelay.DelayII");
}
