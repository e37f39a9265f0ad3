#include "fx/amps/bass/BassKnobTables.h"

// Rows: low, middle and high gain, lower and upper crossover (Hz), for the knob at 0 .. 1.
constinit const AmpKnobTableDef aural = sameAtEveryRate({
    {0.44f, 0.15f, 0.56f, 35.0f, 1280.0f},
    {0.68f, 0.18f, 0.84f, 35.0f, 1200.0f},
    {0.8f, 0.2f, 0.95f, 35.0f, 1161.0f},
    {0.9f, 0.15f, 0.99f, 35.0f, 1130.0f},
    {0.88f, 0.03f, 0.98f, 35.0f, 1240.0f},
});
