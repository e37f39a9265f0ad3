#include "fx/FxFamilies.h"

#include "dsp/FxRegistry.h"
#include "fx/dynamics/DynamicsRegistry.h"
#include "fx/time/TimeRegistry.h"

namespace vexa
{
void installEffectFamilies()
{
    // Each effect library adds its registrar here: DSPLib::addFamilyRegistrar(registerXxxFx);
    DSPLib::addFamilyRegistrar(registerTimeFx);
    DSPLib::addFamilyRegistrar(registerDynamicsFx);
}
} // namespace vexa
