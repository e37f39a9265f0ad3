#pragma once

#include "fx/amps/AmpKnobTableDef.h"

// Knob tables of the bass models (rate-free form, see AmpKnobTableDef). "GK700RBII"'s presence
// table holds the values of presnPlexi and "PowerAmp"'s those of presnBassman.
extern const AmpKnobTableDef aural;
