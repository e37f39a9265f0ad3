/*
 * Binds each drive effect class to the string key it is registered under, one registerFx call per
 * class, all into the map the caller passes in. No state is kept here, and the keys in the list
 * are all distinct, so no row depends on the order of the others. A key is a literal of its own,
 * not derived from the class name.
 */
#include "fx/drive/DriveRegistry.h"

#include "fx/drive/BoosterPedals.h"
#include "fx/drive/BrisoltFuzzPedals.h"
#include "fx/drive/BrisoltOverdrivePedals.h"
#include "fx/drive/FxTS9.h"
#include "fx/drive/OversampledPedals.h"
#include "fx/drive/fxDistortionDrask.h"
#include "fx/drive/fxDistortionTS9.h"
#include "fx/drive/fxOverdriveVorn.h"
#include "fx/drive/fxPSA1.h"
#include "fx/drive/fxSansamp.h"

void registerDriveFx(DSPLib::FactoryMap& map)
{
    using DSPLib::registerFx;
    registerFx<FxTS9>(map, "KELTO.TS9");
    registerFx<fxDistortionTS9>(map, "DistortionTS9");
    registerFx<fxVoodooAxe>(map, "VoodooAxe");
    registerFx<fxSpitfire>(map, "Spitfire");
    registerFx<fxVoodoo1>(map, "Voodoo1");
    registerFx<fxSpitfireX>(map, "SpitfireX");
    registerFx<fxAxis>(map, "Axis");
    registerFx<fxOctavia>(map, "Octavia");
    registerFx<fxVoodooBlues>(map, "VoodooBlues");
    registerFx<fxOctaviaVision>(map, "VisionOctavia");
    registerFx<fxOverdriveVorn>(map, "OverdriveVorn");
    registerFx<fxDistortionDrask>(map, "DistortionDrask");
    // The prefix is part of the key: "KELTO.Axis" and "Axis" are separate rows with different
    // classes, so dropping it would make two rows share one key.
    registerFx<fxRMAxis>(map, "KELTO.Axis");
    registerFx<fxRMOctavia>(map, "KELTO.Octavia");
    registerFx<fxRMOctaviaClassic>(map, "KELTO.OctaviaClassic");
    registerFx<fxRMVoodooAxe>(map, "KELTO.VoodooAxe");
    registerFx<fxRMPage1Classic>(map, "KELTO.Page1Classic");
    registerFx<fxRMSpitfire>(map, "KELTO.Spitfire");
    registerFx<fxRMVoodoo1>(map, "KELTO.Voodoo1");
    registerFx<fxRMVoodooBlues>(map, "KELTO.VoodooBlues");
    registerFx<fxOverdrivePro>(map, "KELTO.OverdrivePro");
    registerFx<FxDsOne>(map, "KELTO.DsOne");
    registerFx<fxDistortionBasic>(map, "KELTO.Distortion");
    registerFx<fxOverdrive>(map, "Overdrive");
    // Key and class name differ here, so search by the string.
    registerFx<fxDistortionOCD>(map, "SABdriver");
    registerFx<FxProCoRat>(map, "ProCoRat");
    registerFx<FxMetalZoneMT2>(map, "MetalZoneMT2");
    registerFx<fxSansamp>(map, "Sansamp");
    registerFx<fxPSA1>(map, "KELTO.PSA1");
    registerFx<FxBooster>(map, "Booster");
    registerFx<FxBoosterBasic>(map, "KELTO.Booster");
    registerFx<fxSparkBooster>(map, "KELTO.SparkBooster");
    registerFx<fxVoxV810ValveTone>(map, "KELTO.VoxV810");
    registerFx<FxTrebleBooster>(map, "KELTO.TrebleBooster");
    // Easily swapped with the row above: FxBoosterTreble has the plain key, FxTrebleBooster the
    // prefixed one.
    registerFx<FxBoosterTreble>(map, "TrebleBooster");
}
