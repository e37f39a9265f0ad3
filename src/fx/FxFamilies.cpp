#include "fx/FxFamilies.h"

#include "dsp/FxRegistry.h"

namespace vexa
{
void installEffectFamilies()
{
    // Effect libraries add their registrars here as they are built.
    DSPLib::setFamilyRegistrars({});
}
} // namespace vexa
