#include "fx/amps/AmpsRegistry.h"

#include "fx/amps/guitar/ampAC30TB.h"
#include "fx/amps/guitar/ampAD30.h"
#include "fx/amps/guitar/ampBogner.h"
#include "fx/amps/guitar/ampENGL.h"
#include "fx/amps/guitar/ampENGLDrask.h"
#include "fx/amps/guitar/ampENGLVorn.h"
#include "fx/amps/guitar/ampEvh.h"
#include "fx/amps/guitar/ampEvhDrask.h"
#include "fx/amps/guitar/ampGurusClean.h"
#include "fx/amps/guitar/ampGurusCrunch.h"
#include "fx/amps/guitar/ampGurusSexy.h"
#include "fx/amps/guitar/ampHiwatt103.h"
#include "fx/amps/guitar/ampJCM800.h"
#include "fx/amps/guitar/ampJCM900.h"
#include "fx/amps/guitar/ampLaneyGH50.h"
#include "fx/amps/guitar/ampMatchlessDC30.h"
#include "fx/amps/guitar/ampPlexi.h"
#include "fx/amps/guitar/ampRectifier.h"
#include "fx/amps/guitar/ampRectifierTwyl.h"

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
    registerFx<ampRectifier>(map, "Rectifier");
    registerFx<ampRectifierTwyl>(map, "RectifierTwyl");
    registerFx<ampENGL>(map, "ENGL");
    registerFx<ampENGLVorn>(map, "ENGLVorn");
    registerFx<ampENGLDrask>(map, "ENGLDrask");
    registerFx<ampEVH>(map, "EVH");
    registerFx<ampEVHDrask>(map, "EvhDrask");
    registerFx<ampAC30TB>(map, "AC Boost");
    registerFx<ampMatchlessDC30>(map, "MatchlessDC30");
}
