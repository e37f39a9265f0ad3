#include "ProbeFx.h"

#include "dsp/FxRegistry.h"

namespace
{
void registerProbeFx(DSPLib::FactoryMap& map)
{
    DSPLib::registerFx<ProbeFx>(map, "test.Probe");
    DSPLib::registerFx<ProbeStereoFx>(map, "test.ProbeStereo");
}

// Runs before main, so before the registry is filled.
const bool registered = DSPLib::addFamilyRegistrar(registerProbeFx);
} // namespace
