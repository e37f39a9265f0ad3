/*
 * Hands DSPLib one registrar function for each effect library. A library takes part through this
 * list, so adding one needs its registry header included above and a line in the function below.
 */
#include "fx/FxFamilies.h"

#include "ampkit/AmpkitRegistry.h"
#include "dsp/FxRegistry.h"
#include "fx/amps/AmpsRegistry.h"
#include "fx/drive/DriveRegistry.h"
#include "fx/drive/vexadelay/VexaDelayRegistry.h"
#include "fx/drive/vexadist/VexaDistRegistry.h"
#include "fx/dynamics/DynamicsRegistry.h"
#include "fx/modulation/ModulationRegistry.h"
#include "fx/time/TimeRegistry.h"

namespace vexa
{
void installEffectFamilies()
{
    // Each effect library adds its registrar here: DSPLib::addFamilyRegistrar(registerXxxFx);
    DSPLib::addFamilyRegistrar(registerAmpkitFx);
    DSPLib::addFamilyRegistrar(registerAmpsFx);
    DSPLib::addFamilyRegistrar(registerDriveFx);
    // The distortion and delay families have registrars of their own, although their headers lie
    // below fx/drive.
    DSPLib::addFamilyRegistrar(registerVexaDistFx);
    DSPLib::addFamilyRegistrar(registerVexaDelayFx);
    DSPLib::addFamilyRegistrar(registerModulationFx);
    DSPLib::addFamilyRegistrar(registerTimeFx);
    DSPLib::addFamilyRegistrar(registerDynamicsFx);
}
} // namespace vexa
