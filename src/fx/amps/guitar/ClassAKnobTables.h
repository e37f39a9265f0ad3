#pragma once

#include "fx/amps/AmpKnobTableDef.h"

// Knob tables of "AC Boost" and "MatchlessDC30" (rate-free form, see AmpKnobTableDef).
extern const AmpKnobTableDef gainAC30TB;
extern const AmpKnobTableDef gainMatchlessDC30;
// The knob after the master, "Presence" on both: its high band falls as the knob rises.
extern const AmpKnobTableDef cutAC30;
inline const AmpKnobTableDef& presnMatchlessDC30 = cutAC30;
