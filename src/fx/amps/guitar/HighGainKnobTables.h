#pragma once

#include "fx/amps/AmpKnobTableDef.h"
#include "fx/amps/guitar/BritishKnobTables.h"

// Knob tables of the high-gain guitar models (rate-free form, see AmpKnobTableDef).
extern const AmpKnobTableDef rect2Gain;
extern const AmpKnobTableDef gainENGL;
// The gains of every rate; "EvhDrask" runs it.
extern const AmpKnobTableDef gainEVH;
// gainEVH with the lower gains of gainEVH_32 at 32 kHz; "EVH" runs it.
extern const AmpKnobTableDef gainEVHWithLow32;

// The presence tables of these models hold the values of presnPlexi.
inline const AmpKnobTableDef& presnRect = presnPlexi;
inline const AmpKnobTableDef& presnENGL = presnPlexi;
inline const AmpKnobTableDef& presnEVH = presnPlexi;
