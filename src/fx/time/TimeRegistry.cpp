#include "fx/time/TimeRegistry.h"

#include "fx/time/delay/FxDelayBasic.h"
#include "fx/time/delay/FxDelayEchoFilt.h"
#include "fx/time/delay/FxDelayMono.h"
#include "fx/time/delay/FxDelayMultiHead.h"
#include "fx/time/delay/FxDelayReverse.h"
#include "fx/time/delay/FxDelayTwyl.h"
#include "fx/time/delay/FxPingPongDelay.h"
#include "fx/time/delay/FxReverseDelay.h"
#include "fx/time/reverb/FxDigitalReverb.h"
#include "fx/time/reverb/FxFreeverb.h"
#include "fx/time/reverb/FxRevbAcoustic.h"
#include "fx/time/reverb/FxRevbRoom.h"
#include "fx/time/reverb/FxRevbRoomSmall.h"
#include "fx/time/reverb/FxRevbVEXA.h"
#include "fx/time/reverb/fdn/FxReverbProRack.h"
#include "fx/time/reverb/fxAmbientReverb.h"
#include "fx/time/reverb/fxFreeverbSpring.h"
#include "fx/time/reverb/fxReverbMS.h"
#include "fx/time/reverb/spring/Fx63Spring.h"
#include "fx/time/reverb/spring/fxRCM2RDualSpring.h"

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
    registerFx<FxReverseDelay>(map, "KELTO.ReverseDelay");
    registerFx<FxDelayReverse>(map, "DelayReverse");
    registerFx<Fx63Spring>(map, "KELTO.63Spring");
    registerFx<fxRCM2RDualSpring>(map, "KELTO.DualSpring");
    registerFx<FxReverbProRack>(map, "KELTO.ReverbProRack");
    registerFx<FxFreeverb>(map, "FreeVerb");
    registerFx<FxRevbAcoustic>(map, "AcousticReverb");
    registerFx<FxRevbRoom>(map, "RevbRoom");
    registerFx<fxFreeverbSpring>(map, "SpringReverb");
    registerFx<FxDigitalReverb>(map, "KELTO.DigitalReverb");
    registerFx<fxAmbientReverb>(map, "KELTO.AmbientReverb");
    registerFx<fxReverbMS>(map, "mastering.Reverb");
}
