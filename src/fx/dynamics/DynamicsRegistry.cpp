#include "fx/dynamics/DynamicsRegistry.h"

#include "fx/dynamics/eq/FxEQ10.h"
#include "fx/dynamics/eq/FxEQ4.h"
#include "fx/dynamics/eq/FxEQ6.h"
#include "fx/dynamics/gate/fxISPDecimatorG.h"
#include "fx/dynamics/gate/fxNoisegate.h"
#include "fx/dynamics/gate/fxNoisegateBasic.h"
#include "fx/dynamics/gate/fxNoisegateDrask.h"
#include "fx/dynamics/hum/FxNoiseFilter.h"
#include "fx/dynamics/hum/FxNoiseFilterBasic.h"
#include "fx/dynamics/hum/fxHumReduct.h"
#include "fx/dynamics/hum/fxHumReduction.h"

void registerDynamicsFx(DSPLib::FactoryMap& map)
{
    using DSPLib::registerFx;
    registerFx<FxEQ4>(map, "KELTO.EQ4");
    registerFx<FxEQ6>(map, "KELTO.EQ6");
    registerFx<FxEQ10>(map, "KELTO.EQ10");
    registerFx<fxNoisegate>(map, "Noisegate");
    registerFx<fxNoisegate>(map, "vexa.noisegate");
    registerFx<fxNoisegateBasic>(map, "KELTO.NoiseGate");
    registerFx<fxNoisegateDrask>(map, "NoisegateDrask");
    registerFx<fxISPDecimatorG>(map, "KELTO.ISPDecimator");
    registerFx<fxHumReduction>(map, "vexa.humReduction");
    registerFx<fxHumReduct>(map, "KELTO.HumReduct");
    registerFx<FxNoiseFilter>(map, "NoiseFilter");
    registerFx<FxNoiseFilterBasic>(map, "KELTO.NoiseFilter");
}
