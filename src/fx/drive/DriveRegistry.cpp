#include "fx/drive/DriveRegistry.h"

#include "fx/drive/BrisoltFuzzPedals.h"
#include "fx/drive/BrisoltOverdrivePedals.h"
#include "fx/drive/FxTS9.h"
#include "fx/drive/fxDistortionDrask.h"
#include "fx/drive/fxDistortionTS9.h"
#include "fx/drive/fxOverdriveVorn.h"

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
}
