/*
 * Fills the caller's factory map with one row per reverb or delay effect, each tying a class from
 * the headers above to the string it is registered under. No audio runs here and nothing is kept
 * between calls; the map is the only thing changed.
 */
#include "fx/time/TimeRegistry.h"

#include "fx/time/delay/FxDelayBasic.h"
#include "fx/time/delay/FxDelayDM2.h"
#include "fx/time/delay/FxDelayDM3.h"
#include "fx/time/delay/FxDelayEchoFilt.h"
#include "fx/time/delay/FxDelayEchoTape.h"
#include "fx/time/delay/FxDelayMono.h"
#include "fx/time/delay/FxDelayMultiHead.h"
#include "fx/time/delay/FxDelayRE201.h"
#include "fx/time/delay/FxDelayReverse.h"
#include "fx/time/delay/FxDelayTwyl.h"
#include "fx/time/delay/FxPingPongDelay.h"
#include "fx/time/delay/FxReverseDelay.h"
#include "fx/time/delay/fxDelayEchoplex.h"
#include "fx/time/delay/fxDelayMemoryMan.h"
#include "fx/time/reverb/FxRevbRoomSmall.h"
#include "fx/time/reverb/FxRevbVEXA.h"
#include "fx/time/reverb/fdn/FxReverbProRack.h"
#include "fx/time/reverb/spring/Fx63Spring.h"
#include "fx/time/reverb/spring/fxRCM2RDualSpring.h"

// The strings follow no single scheme: some carry a prefix, others none, and case can differ from
// the class, as in DelayRe201 for FxDelayRE201. Take the key from the row rather than deriving it
// from the class name.
void registerTimeFx(DSPLib::FactoryMap& map)
{
    using DSPLib::registerFx;
    registerFx<FxRevbRoomSmall>(map, "vexa.roomControl");
    registerFx<FxRevbVEXA>(map, "vexa.roomControlDesktop");
    registerFx<FxDelayBasic>(map, "KELTO.Delay");
    registerFx<FxDelayMono>(map, "DelayMono");
    registerFx<FxDelayTwyl>(map, "DelayTwyl");
    registerFx<FxDelayEchoFilt>(map, "DelayEchoFilt");
    registerFx<FxDelayMultiHead>(map, "DelayMultiHead");
    registerFx<FxPingPongDelay>(map, "KELTO.PingPongDelay");
    // This row and the next are easily confused: the two keys mirror each other and lead to
    // different classes.
    registerFx<FxReverseDelay>(map, "KELTO.ReverseDelay");
    registerFx<FxDelayReverse>(map, "DelayReverse");
    registerFx<FxDelayEchoTape>(map, "KELTO.DelayEchoTape");
    registerFx<fxDelayEchoplex>(map, "KELTO.Echoplex");
    registerFx<FxDelayRE201>(map, "DelayRe201");
    registerFx<FxDelayDM3>(map, "KELTO.DelayDM3");
    // The key shares nothing with the class name, so a search for DM2 among the keys finds
    // nothing.
    registerFx<FxDelayDM2>(map, "VintageDelay");
    registerFx<fxDelayMemoryMan>(map, "KELTO.MemoryMan");
    registerFx<Fx63Spring>(map, "KELTO.63Spring");
    registerFx<fxRCM2RDualSpring>(map, "KELTO.DualSpring");
    registerFx<FxReverbProRack>(map, "KELTO.ReverbProRack");
}
