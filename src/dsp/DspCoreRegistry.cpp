/*
 * Registers each effect type in a factory map under the string key that selects it.
 */
#include "dsp/FxPanner.h"
#include "dsp/FxRegistry.h"
#include "dsp/FxVolume.h"
#include "dsp/fxDummy.h"
#include "dsp/fxMixer.h"
#include "dsp/fxSplitter.h"

namespace DSPLib
{
void registerDspCoreFx(FactoryMap& map)
{
    registerFx<FxPanner>(map, "KELTO.StereoPanner");
    registerFx<FxVolume>(map, "KELTO.Volume");
    registerFx<fxMixer>(map, "KELTO.Mixer");
    registerFx<fxSplitter>(map, "KELTO.Splitter");
    // One type serves four keys here, so looking up either kind of name gives the same effect.
    registerFx<fxDummy>(map, "Dummy");
    registerFx<fxDummy>(map, "vexa.filter");
    registerFx<fxDummy>(map, "vexa.postdistortion");
    registerFx<fxDummy>(map, "vexa.predistortion");
}
} // namespace DSPLib
