/*
 * Binds each of the six pedal stage classes to a text key in the caller's factory map. The keys
 * are written out here, so renaming a class leaves its key as it is.
 */
#include "fx/drive/vexadist/VexaDistRegistry.h"

#include "fx/drive/vexadist/fxVexaDistEQ.h"
#include "fx/drive/vexadist/fxVexaDistFilter.h"
#include "fx/drive/vexadist/fxVexaDistGEQ.h"
#include "fx/drive/vexadist/fxVexaDistPostDist.h"
#include "fx/drive/vexadist/fxVexaDistPower.h"
#include "fx/drive/vexadist/fxVexaDistPreDist.h"

void registerVexaDistFx(DSPLib::FactoryMap& map)
{
    using DSPLib::registerFx;
    registerFx<fxVexaDistEQ>(map, "VD.EQ");
    registerFx<fxVexaDistFilter>(map, "VD.Filter");
    registerFx<fxVexaDistPreDist>(map, "VD.PreDist");
    registerFx<fxVexaDistPostDist>(map, "VD.PostDist");
    registerFx<fxVexaDistPower>(map, "VD.Power");
    registerFx<fxVexaDistGEQ>(map, "VD.GEQ");
}
