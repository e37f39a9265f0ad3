/*
 * Holds three knob tables as compile-time constants, two that raise the level with the knob and
 * one that darkens the sound.
 */
#include "fx/amps/guitar/ClassAKnobTables.h"

// Rows: low, middle and high gain, lower and upper crossover (Hz), for the knob at 0 .. 1.

constinit const AmpKnobTableDef gainAC30TB = sameAtEveryRate({
    {0.003f, 0.003f, 0.015f, 300.0f, 3200.0f},
    {0.009671493f, 0.008538621f, 0.0345947f, 1900.0f, 4790.0f},
    {0.042489212f, 0.039090592f, 0.17163675f, 1650.0f, 6800.0f},
    {0.2453199f, 0.24154367f, 0.4435727f, 2120.0f, 6330.0f},
    {0.9949609f, 0.9949609f, 0.9949609f, 35.0f, 3200.0f},
});

// The low band is 0 at both ends of the knob and peaks at only 0.014338, in row 3.
constinit const AmpKnobTableDef gainMatchlessDC30 = sameAtEveryRate({
    {0.0f, 0.007f, 0.01f, 2110.0f, 3100.0f},
    {0.004f, 0.017659f, 0.113659f, 400.0f, 4880.0f},
    {0.004f, 0.085914f, 0.473914f, 450.0f, 5180.0f},
    {0.014338f, 0.466338f, 0.838338f, 640.0f, 4490.0f},
    {0.0f, 1.0f, 1.0f, 620.0f, 2000.0f},
});

// In the last row the gain above the 680 Hz crossover reaches 0, while the low band stays near
// 0.69.
constinit const AmpKnobTableDef cutAC30 = sameAtEveryRate({
    {0.69329345f, 0.5812935f, 0.5772936f, 120.0f, 930.0f},
    {0.69400895f, 0.5220091f, 0.5180091f, 170.0f, 900.0f},
    {0.69485044f, 0.39485073f, 0.38685074f, 280.0f, 1400.0f},
    {0.999999f, 0.58338785f, 0.20338826f, 35.0f, 560.0f},
    {0.69171715f, 0.4437174f, 0.0f, 580.0f, 680.0f},
});
