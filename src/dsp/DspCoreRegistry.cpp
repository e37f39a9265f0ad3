#include "dsp/FxRegistry.h"
#include "dsp/fxDummy.h"

namespace DSPLib
{
void registerDspCoreFx(FactoryMap& map)
{
    registerFx<fxDummy>(map, "Dummy");
    registerFx<fxDummy>(map, "vexa.filter");
    registerFx<fxDummy>(map, "vexa.postdistortion");
    registerFx<fxDummy>(map, "vexa.predistortion");
}
} // namespace DSPLib
