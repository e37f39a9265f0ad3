#include "fx/drive/DriveRegistry.h"

#include "fx/drive/BrisoltFuzzPedals.h"
#include "fx/drive/BrisoltOverdrivePedals.h"
#include "fx/drive/FxTS9.h"
#include "fx/drive/MuffPedals.h"
#include "fx/drive/fxBKTubeDriver.h"
#include "fx/drive/fxBassOverdrive.h"
#include "fx/drive/fxBrassMaster.h"
#include "fx/drive/fxDistortionDrask.h"
#include "fx/drive/fxDistortionTS9.h"
#include "fx/drive/fxFulltoneOCD.h"
#include "fx/drive/fxFuzz.h"
#include "fx/drive/fxFuzzBasic.h"
#include "fx/drive/fxKlonCentaur.h"
#include "fx/drive/fxOverdriveVorn.h"
#include "fx/drive/fxShredMaster.h"
#include "fx/drive/fxZvexFuzzFactory.h"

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
    registerFx<fxRMAxis>(map, "KELTO.Axis");
    registerFx<fxRMOctavia>(map, "KELTO.Octavia");
    registerFx<fxRMOctaviaClassic>(map, "KELTO.OctaviaClassic");
    registerFx<fxRMVoodooAxe>(map, "KELTO.VoodooAxe");
    registerFx<fxRMPage1Classic>(map, "KELTO.Page1Classic");
    registerFx<fxRMSpitfire>(map, "KELTO.Spitfire");
    registerFx<fxRMVoodoo1>(map, "KELTO.Voodoo1");
    registerFx<fxRMVoodooBlues>(map, "KELTO.VoodooBlues");
    registerFx<fxZvexFuzzFactory>(map, "KELTO.FuzzFactory");
    registerFx<fxFuzzBasic>(map, "KELTO.Fuzz");
    registerFx<fxFuzz>(map, "Fuzz");
    registerFx<fxBrassMaster>(map, "MaestroBassmaster");
    registerFx<fxBigMuff>(map, "GuitarMuff");
    registerFx<fxHarmonixBigMuff>(map, "KELTO.HarmonixBigMuff");
    registerFx<fxBassBigMuff>(map, "BassBigMuff");
    registerFx<fxKlonCentaur>(map, "KELTO.KlonCentaur");
    registerFx<fxShredMaster>(map, "KELTO.ShredMaster");
    registerFx<fxBassOverdrive>(map, "KELTO.BassOverdrive");
    registerFx<fxFulltoneOCD>(map, "KELTO.FulltoneOCD");
    registerFx<fxBKTubeDriver>(map, "KELTO.BKTubeDriver");
}
