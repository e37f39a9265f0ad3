/*
 * Holds the clean models' knob tables as constants set at compile time. twin65Vol copies constexpr
 * rows from the header, where other source files can use them in constant expressions; the other
 * tables have their rows here.
 */
#include "fx/amps/guitar/CleanKnobTables.h"

// Rows: low, middle and high gain, lower and upper crossover (Hz), for the knob at 0 .. 1.
constinit const AmpKnobTableDef twin65Vol = twin65VolRows;

// Rows 0 to 2 are the gains of twin65VolRows times 10, and row 3 is times 4 (0.145441 * 4 =
// 0.581764), with the same crossovers.
constinit const AmpKnobTableDef volJC120 = sameAtEveryRate({
    {0.048f, 0.040845f, 0.322845f, 310.0f, 5790.0f},
    {0.100734f, 0.088734f, 0.624734f, 1170.0f, 5800.0f},
    {0.272041f, 0.260041f, 0.872041f, 1640.0f, 4480.0f},
    {0.581764f, 0.569764f, 0.897764f, 1460.0f, 4260.0f},
    {0.908182f, 0.908182f, 0.908182f, 110.0f, 3000.0f},
});

constinit const AmpKnobTableDef gainDrZ = sameAtEveryRate({
    {0.001f, 0.0f, 0.04f, 160.0f, 580.0f},
    {0.007f, 0.0f, 0.2f, 160.0f, 580.0f},
    {0.0588f, 0.4f, 0.4f, 180.0f, 90.0f},
    {0.3605f, 0.7f, 0.7f, 90.0f, 1600.0f},
    {1.0f, 1.0f, 1.0f, 35.0f, 2180.0f},
});

constinit const AmpKnobTableDef gainBassmanBright = sameAtEveryRate({
    {0.0005f, 0.002f, 0.002f, 500.0f, 3020.0f},
    {0.0159621f, 0.011566995f, 0.087386966f, 990.0f, 4400.0f},
    {0.089039214f, 0.071081854f, 0.5379732f, 1750.0f, 6200.0f},
    {0.2611755f, 0.24920394f, 0.668209f, 840.0f, 5360.0f},
    {0.999f, 0.999f, 0.999f, 100.0f, 3010.0f},
});

// The high band changes most, from 0.27160564 to 0.707 or about 8.3 dB, while the low band stays
// between 0.30 and 0.36.
constinit const AmpKnobTableDef presnBassman = sameAtEveryRate({
    {0.30074844f, 0.41731974f, 0.27160564f, 60.0f, 1700.0f},
    {0.35640183f, 0.41468748f, 0.35640183f, 140.0f, 2820.0f},
    {0.3252481f, 0.44181934f, 0.44181934f, 140.0f, 3000.0f},
    {0.31127083f, 0.48612773f, 0.5444134f, 220.0f, 1440.0f},
    {0.35728619f, 0.5321431f, 0.707f, 500.0f, 1750.0f},
});
