/*
 * Fills the caller's factory map with one row per modulation effect, each tying a lookup name to
 * the class registered under it. Adding an effect takes both an include above and a row in the
 * function.
 */
#include "fx/modulation/ModulationRegistry.h"

#include "fx/modulation/FxBassOctave.h"
#include "fx/modulation/FxChorusAnalog.h"
#include "fx/modulation/FxChorusCloner.h"
#include "fx/modulation/FxChorusPro.h"
#include "fx/modulation/FxChorusStereo.h"
#include "fx/modulation/FxChorusStereoPro.h"
#include "fx/modulation/FxChorusTwyl.h"
#include "fx/modulation/FxOctave.h"
#include "fx/modulation/FxOctaver.h"
#include "fx/modulation/FxOrangePhaser.h"
#include "fx/modulation/FxPhaser.h"
#include "fx/modulation/FxPhaserPro.h"
#include "fx/modulation/FxSmallCloneChorus.h"
#include "fx/modulation/FxUnivoxUniVibe.h"
#include "fx/modulation/RackStereoChoruses.h"
#include "fx/modulation/fxBossCE1Chorus.h"
#include "fx/modulation/fxDigitechWhammy.h"
#include "fx/modulation/fxMoogMF103Phaser.h"
#include "fx/modulation/fxMutronPhaserII.h"
#include "fx/modulation/fxPOG2PolyOctaver.h"
#include "fx/modulation/fxWhammy.h"

void registerModulationFx(DSPLib::FactoryMap& map)
{
    using DSPLib::registerFx;
    // The names are written out by hand and do not always follow the class name: FxBassOctave is
    // "BassOctaveEBS". Some carry the "KELTO." prefix and some do not, and the prefix is part of
    // the string. All 22 are different, and a new row needs a name of its own.
    registerFx<fxBossCE1Chorus>(map, "KELTO.CE1");
    // This name belongs to FxUnivoxUniVibe, not to the separate class FxUniVibe, whose own name
    // has no prefix.
    registerFx<FxUnivoxUniVibe>(map, "KELTO.UniVibe");
    // Unlike the other rows, this class and the next have no include named after them; look in
    // RackStereoChoruses.h.
    registerFx<FxStereoChorusRack>(map, "KELTO.StereoChorusRack");
    registerFx<FxBassStereoChorus>(map, "KELTO.BassStereoChorus");
    registerFx<FxChorusStereoPro>(map, "KELTO.ChorusStereoPro");
    registerFx<FxChorusPro>(map, "KELTO.ChorusPro");
    registerFx<FxChorusStereo>(map, "KELTO.ChorusStereo");
    registerFx<FxSmallCloneChorus>(map, "KELTO.SmallClone");
    registerFx<FxChorusCloner>(map, "Cloner");
    registerFx<FxChorusAnalog>(map, "ChorusAnalog");
    registerFx<FxChorusTwyl>(map, "ChorusTwyl");
    registerFx<fxMutronPhaserII>(map, "KELTO.MutronPhaserII");
    registerFx<FxPhaser>(map, "Phaser");
    registerFx<fxMoogMF103Phaser>(map, "KELTO.MoogMF103Phaser");
    registerFx<FxOrangePhaser>(map, "KELTO.OrangePhaser");
    registerFx<FxPhaserPro>(map, "KELTO.PhaserPro");
    registerFx<FxOctave>(map, "Octave");
    registerFx<FxBassOctave>(map, "BassOctaveEBS");
    registerFx<FxOctaver>(map, "KELTO.Octaver");
    registerFx<fxPOG2PolyOctaver>(map, "KELTO.POG2PolyOctaver");
    // The two Whammy rows register different classes, so their names are not interchangeable.
    registerFx<fxDigitechWhammy>(map, "KELTO.DigitechWhammy");
    registerFx<fxWhammy>(map, "Whammy");
}
