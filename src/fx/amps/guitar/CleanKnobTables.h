#pragma once

#include "fx/amps/AmpKnobTableDef.h"

// Knob tables of the clean guitar models (rate-free form, see AmpKnobTableDef). "Deluxe65" has
// a twin65Vol of its own (ampDeluxe65::twin65Vol).
extern const AmpKnobTableDef twin65Vol;
extern const AmpKnobTableDef volJC120;
extern const AmpKnobTableDef gainDrZ;
extern const AmpKnobTableDef gainBassmanBright;
extern const AmpKnobTableDef presnBassman;

// The rows of twin65Vol, from which the table of "Deluxe65" is made.
// Rows: low, middle and high gain, lower and upper crossover (Hz), for the knob at 0 .. 1.
inline constexpr AmpKnobTableDef twin65VolRows = sameAtEveryRate({
    {0.0048f, 0.0040845f, 0.0322845f, 310.0f, 5790.0f},
    {0.0100734f, 0.0088734f, 0.0624734f, 1170.0f, 5800.0f},
    {0.0272041f, 0.0260041f, 0.0872041f, 1640.0f, 4480.0f},
    {0.145441f, 0.142441f, 0.224441f, 1460.0f, 4260.0f},
    {0.8484547f, 0.8484547f, 0.8484547f, 110.0f, 3000.0f},
});
