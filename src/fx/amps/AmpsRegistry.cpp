/*
 * Fills the caller's factory map with one row per amp class, pairing a C++ type with the name it
 * is registered under. The rows do not depend on one another, and no amp setting is given here. A
 * new model needs two additions: its header among the includes, so that the class can serve as
 * template argument, and its own registerFx row.
 */
#include "fx/amps/AmpsRegistry.h"

#include "fx/amps/guitar/ampAC30TB.h"
#include "fx/amps/guitar/ampAD30.h"
#include "fx/amps/guitar/ampBassman.h"
#include "fx/amps/guitar/ampBogner.h"
#include "fx/amps/guitar/ampDeluxe57.h"
#include "fx/amps/guitar/ampDeluxe65.h"
#include "fx/amps/guitar/ampDrZ.h"
#include "fx/amps/guitar/ampENGL.h"
#include "fx/amps/guitar/ampENGLDrask.h"
#include "fx/amps/guitar/ampENGLVorn.h"
#include "fx/amps/guitar/ampEvh.h"
#include "fx/amps/guitar/ampEvhDrask.h"
#include "fx/amps/guitar/ampGurusClean.h"
#include "fx/amps/guitar/ampGurusCrunch.h"
#include "fx/amps/guitar/ampGurusSexy.h"
#include "fx/amps/guitar/ampHiwatt103.h"
#include "fx/amps/guitar/ampJC120.h"
#include "fx/amps/guitar/ampJC120Vorn.h"
#include "fx/amps/guitar/ampJCM800.h"
#include "fx/amps/guitar/ampJCM900.h"
#include "fx/amps/guitar/ampLaneyGH50.h"
#include "fx/amps/guitar/ampMatchlessDC30.h"
#include "fx/amps/guitar/ampPlexi.h"
#include "fx/amps/guitar/ampRectifier.h"
#include "fx/amps/guitar/ampRectifierTwyl.h"
#include "fx/amps/guitar/ampTwin.h"
#include "fx/amps/guitar/ampTwinTwyl.h"

void registerAmpsFx(DSPLib::FactoryMap& map)
{
    using DSPLib::registerFx;
    registerFx<ampPlexi>(map, "Plexi");
    registerFx<ampJCM800>(map, "JCM800");
    registerFx<ampJCM900>(map, "JCM900");
    registerFx<ampLaneyGH50>(map, "LaneyGH50");
    registerFx<ampHiwatt103>(map, "Hiwatt103");
    // The registered name is a string of its own and need not follow the class name: these three
    // classes go in under channel names, so renaming a class leaves its registered name as it was.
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
    // The class is spelled ampEVH although its header is ampEvh.h; the next row differs from its
    // header in the same way.
    registerFx<ampEVH>(map, "EVH");
    registerFx<ampEVHDrask>(map, "EvhDrask");
    // The space is part of this name.
    registerFx<ampAC30TB>(map, "AC Boost");
    registerFx<ampMatchlessDC30>(map, "MatchlessDC30");
    registerFx<ampTwin>(map, "Twin");
    registerFx<ampTwinTwyl>(map, "TwinTwyl");
    registerFx<ampJC120>(map, "RolandJC120");
    registerFx<ampJC120Vorn>(map, "JC120Vorn");
    registerFx<ampDeluxe57>(map, "Deluxe57");
    registerFx<ampDeluxe65>(map, "Deluxe65");
    registerFx<ampDrZ>(map, "DrZ");
    registerFx<ampBassman>(map, "Bassman");
}
