/*
 * Ties id strings to effect classes, with one registerFx call per id and the class as template
 * argument. The id is written out by hand in each row and is not derived from the class name, so a
 * row is right only if both halves are. Several ids and class names look alike yet mean different
 * effects.
 */
#include "fx/dynamics/DynamicsRegistry.h"

#include "fx/dynamics/comp/FxBassComp.h"
#include "fx/dynamics/comp/FxBlueComp.h"
#include "fx/dynamics/comp/FxBlueCompKelto.h"
#include "fx/dynamics/comp/FxComp.h"
#include "fx/dynamics/comp/FxCompRack.h"
#include "fx/dynamics/comp/FxLA2AComp.h"
#include "fx/dynamics/comp/FxRedComp.h"
#include "fx/dynamics/comp/fxBBEOpticalComp.h"
#include "fx/dynamics/comp/fxCompressor.h"
#include "fx/dynamics/comp/fxKeeleyComp.h"
#include "fx/dynamics/comp/fxLA2AComp.h"
#include "fx/dynamics/comp/fxThreeBandComp.h"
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
    // A second id for the class of the row above; a change to fxNoisegate reaches both ids.
    registerFx<fxNoisegate>(map, "vexa.noisegate");
    registerFx<fxNoisegateBasic>(map, "KELTO.NoiseGate");
    registerFx<fxNoisegateDrask>(map, "NoisegateDrask");
    registerFx<fxISPDecimatorG>(map, "KELTO.ISPDecimator");
    registerFx<fxHumReduction>(map, "vexa.humReduction");
    registerFx<fxHumReduct>(map, "KELTO.HumReduct");
    registerFx<FxNoiseFilter>(map, "NoiseFilter");
    registerFx<FxNoiseFilterBasic>(map, "KELTO.NoiseFilter");
    registerFx<fxThreeBandComp>(map, "KELTO.ThreeBandComp");
    registerFx<fxCompressor>(map, "Compressor");
    registerFx<FxRedComp>(map, "KELTO.RedComp");
    // FxComp and fxCompressor are separate classes, so the prefixed and the plain compressor id do
    // not give the same effect.
    registerFx<FxComp>(map, "KELTO.Compressor");
    registerFx<FxBlueCompKelto>(map, "KELTO.BlueComp");
    registerFx<fxKeeleyComp>(map, "KELTO.KeeleyComp");
    registerFx<FxBlueComp>(map, "BlueComp");
    // fxLA2AComp and FxLA2AComp differ only in the case of their first letter. Swapping them would
    // still compile, but would exchange the effects behind the two ids.
    registerFx<fxLA2AComp>(map, "KELTO.LA2A");
    registerFx<FxLA2AComp>(map, "LA2AComp");
    registerFx<fxBBEOpticalComp>(map, "KELTO.BBEOpticalComp");
    registerFx<FxCompRack>(map, "KELTO.CompRack");
    registerFx<FxBassComp>(map, "KELTO.BassComp");
}
