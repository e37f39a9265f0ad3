#include "fx/amps/AmpsRegistry.h"

#include "fx/amps/guitar/ampAD30.h"
#include "fx/amps/guitar/ampBogner.h"
#include "fx/amps/guitar/ampGurusClean.h"
#include "fx/amps/guitar/ampGurusCrunch.h"
#include "fx/amps/guitar/ampGurusSexy.h"
#include "fx/amps/guitar/ampHiwatt103.h"
#include "fx/amps/guitar/ampJCM800.h"
#include "fx/amps/guitar/ampJCM900.h"
#include "fx/amps/guitar/ampLaneyGH50.h"
#include "fx/amps/guitar/ampPlexi.h"

void registerAmpsFx(DSPLib::FactoryMap& map)
{
    using DSPLib::registerFx;
    registerFx<ampPlexi>(map, "Plexi");
    registerFx<ampJCM800>(map, "JCM800");
    registerFx<ampJCM900>(map, "JCM900");
    registerFx<ampLaneyGH50>(map, "LaneyGH50");
    registerFx<ampHiwatt103>(map, "Hiwatt103");
    registerFx<ampGurusClean>(map, "LeadChannel");
    registerFx<ampGurusCrunch>(map, "CrunchChannel");
    registerFx<ampGurusSexy>(map, "SexyChannel");
    registerFx<ampBogner>(map, "Bogner");
    registerFx<ampAD30>(map, "OrangeAD30");
}
