#pragma once

#include "fx/amps/AmpKnobTableDef.h"

// Knob tables of the British guitar models (rate-free form, see AmpKnobTableDef).
extern const AmpKnobTableDef plexiVol;
extern const AmpKnobTableDef presnPlexi;
extern const AmpKnobTableDef gainJCM800;
extern const AmpKnobTableDef gainJCM900;
extern const AmpKnobTableDef gainBogner;
extern const AmpKnobTableDef gainHiwatt103;
extern const AmpKnobTableDef gainAD30;
extern const AmpKnobTableDef gainAD30_clean;

// Every presence table of these models holds the values of presnPlexi.
inline const AmpKnobTableDef& presnJCM800 = presnPlexi;
inline const AmpKnobTableDef& presnJCM900 = presnPlexi;
inline const AmpKnobTableDef& presnLaneyGH50 = presnPlexi;
inline const AmpKnobTableDef& presnHiwatt103 = presnPlexi;
inline const AmpKnobTableDef& presnBogner = presnPlexi;
