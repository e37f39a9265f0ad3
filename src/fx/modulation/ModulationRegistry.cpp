#include "fx/modulation/ModulationRegistry.h"

#include "fx/modulation/FxChorusAnalog.h"
#include "fx/modulation/FxChorusCloner.h"
#include "fx/modulation/FxChorusPro.h"
#include "fx/modulation/FxChorusStereo.h"
#include "fx/modulation/FxChorusStereoPro.h"
#include "fx/modulation/FxChorusTwyl.h"
#include "fx/modulation/FxSmallCloneChorus.h"
#include "fx/modulation/FxUnivoxUniVibe.h"
#include "fx/modulation/RackStereoChoruses.h"
#include "fx/modulation/fxBossCE1Chorus.h"

void registerModulationFx(DSPLib::FactoryMap& map)
{
    using DSPLib::registerFx;
    registerFx<fxBossCE1Chorus>(map, "KELTO.CE1");
    registerFx<FxUnivoxUniVibe>(map, "KELTO.UniVibe");
    registerFx<FxStereoChorusRack>(map, "KELTO.StereoChorusRack");
    registerFx<FxBassStereoChorus>(map, "KELTO.BassStereoChorus");
    registerFx<FxChorusStereoPro>(map, "KELTO.ChorusStereoPro");
    registerFx<FxChorusPro>(map, "KELTO.ChorusPro");
    registerFx<FxChorusStereo>(map, "KELTO.ChorusStereo");
    registerFx<FxSmallCloneChorus>(map, "KELTO.SmallClone");
    registerFx<FxChorusCloner>(map, "Cloner");
    registerFx<FxChorusAnalog>(map, "ChorusAnalog");
    registerFx<FxChorusTwyl>(map, "ChorusTwyl");
}
