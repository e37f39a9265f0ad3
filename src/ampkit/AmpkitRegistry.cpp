/*
 * Fills a caller's factory map with the amp-building effects, from preamps and power amps to tone
 * stacks, cabinets and tone matching, tying each class to a string id.
 */
#include "ampkit/AmpkitRegistry.h"

#include "ampkit/cabinet/CombineFIR.h"
#include "ampkit/cabinet/vexaCab.h"
#include "ampkit/cabinet/vexaCabAMCombine.h"
#include "ampkit/cabinet/vexaIRLoader.h"
#include "ampkit/poweramp/vexaPoweramp.h"
#include "ampkit/poweramp/vexaPowerampCrunch.h"
#include "ampkit/poweramp/vexaPowerampGlassy.h"
#include "ampkit/poweramp/vexaPowerampMetal.h"
#include "ampkit/preamp/vexaPreamp.h"
#include "ampkit/preamp/vexaPreampCrunch.h"
#include "ampkit/preamp/vexaPreampGlassy.h"
#include "ampkit/preamp/vexaPreampMetal.h"
#include "ampkit/tone/vexaEQ.h"
#include "ampkit/tone/vexaPeaveyEQ.h"
#include "ampkit/tone/vexaTonestackReorderParameter.h"
#include "ampkit/tonematching/ToneMatching.h"
#include "ampkit/transformer/vexaTransformer.h"

void registerAmpkitFx(DSPLib::FactoryMap& map)
{
    using DSPLib::registerFx;
    // The id puts the variant before the stage and the class name puts it after: vexaPreampCrunch
    // is "vexa.crunchpreamp". The power amps below follow the same pattern.
    registerFx<vexaPreamp>(map, "vexa.preamp");
    registerFx<vexaPreampCrunch>(map, "vexa.crunchpreamp");
    registerFx<vexaPreampGlassy>(map, "vexa.glassypreamp");
    registerFx<vexaPreampMetal>(map, "vexa.metalpreamp");
    registerFx<vexaPoweramp>(map, "vexa.poweramp");
    registerFx<vexaPowerampCrunch>(map, "vexa.crunchpoweramp");
    registerFx<vexaPowerampGlassy>(map, "vexa.glassypoweramp");
    registerFx<vexaPowerampMetal>(map, "vexa.metalpoweramp");
    registerFx<vexaTransformer>(map, "vexa.transformer");
    // This id does not mirror its class name: "vexa.tonestack" stands for the ReorderParameter
    // class.
    registerFx<vexaTonestackReorderParameter>(map, "vexa.tonestack");
    registerFx<vexaEQ>(map, "vexa.eq");
    registerFx<vexaPeaveyEQ>(map, "vexa.peaveyeq");
    registerFx<vexaCab>(map, "vexa.cab");
    // From here on the ids mix upper and lower case, and "vexa.toneMatching" differs in case from
    // its class ToneMatching, so copy an id exactly instead of deriving it.
    registerFx<vexaIRLoader>(map, "vexa.IRLoader");
    registerFx<vexaCabAMCombine>(map, "vexa.CabAMCombine");
    registerFx<CombineFIR>(map, "vexa.combineFIR");
    registerFx<ToneMatching>(map, "vexa.toneMatching");
}
