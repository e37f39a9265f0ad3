#include "fx/FxFamilies.h"

#include "dsp/FxRegistry.h"

namespace vexa
{
void installEffectFamilies()
{
    // Each effect library adds its registrar here: DSPLib::addFamilyRegistrar(registerXxxFx);
}
} // namespace vexa
