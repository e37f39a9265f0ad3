/*
 * Defines gain tables at compile time, two written out directly and the last two derived from one
 * base, so a change to that base reaches both.
 */
#include "fx/amps/guitar/HighGainKnobTables.h"

// Rows: low, middle and high gain, lower and upper crossover (Hz), for the knob at 0 .. 1.

constinit const AmpKnobTableDef rect2Gain = sameAtEveryRate({
    {0.0004f, 0.0004f, 0.000616244f, 150.0f, 1700.0f},
    {0.000948485f, 0.001009674f, 0.03830643f, 1555.0f, 3395.0f},
    {0.01424234f, 0.031070245f, 0.48374084f, 130.0f, 2695.0f},
    {0.11457332f, 0.35352954f, 0.8819257f, 215.0f, 1435.0f},
    {0.21611628f, 0.8858668f, 0.82865196f, 240.0f, 720.0f},
});

constinit const AmpKnobTableDef gainENGL = sameAtEveryRate({
    {0.0f, 0.0f, 0.0003f, 190.0f, 2500.0f},
    {0.0f, 0.0023884f, 0.0171884f, 240.0f, 5520.0f},
    {0.0012f, 0.0341604f, 0.1649604f, 280.0f, 5040.0f},
    {0.0f, 0.3171385f, 0.5495385f, 300.0f, 3780.0f},
    {0.102759f, 1.0f, 0.918759f, 360.0f, 1210.0f},
});

// constexpr rather than constinit const, since withRowGains reads it while the variant below is
// built at compile time.
constexpr AmpKnobTableDef kGainEVH = sameAtEveryRate({
    {0.0f, 0.0f, 0.008f, 500.0f, 2910.0f},
    {0.0f, 0.0f, 0.06881f, 500.0f, 3220.0f},
    {0.0f, 0.14889f, 0.43689f, 2250.0f, 5790.0f},
    {0.0f, 0.787227f, 0.535227f, 1300.0f, 3720.0f},
    {0.017293f, 1.129293f, 0.509293f, 880.0f, 2210.0f},
});

constinit const AmpKnobTableDef gainEVH = kGainEVH;

// The innermost call sets row 0, and each outer call works on the result before it. Rows 0 and 1
// get a tenth of the base's high gain (0.06881 becomes 0.006881), row 2 a fifth and row 3 half;
// row 4 is left alone.
constinit const AmpKnobTableDef gainEVHWithLow32 = withRowGains(
    withRowGains(withRowGains(withRowGains(kGainEVH, 0, 0.0f, 0.0f, 0.0008f, AmpTableRates::Only32), 1, 0.0f,
                              0.0f, 0.006881f, AmpTableRates::Only32),
                 2, 0.0f, 0.029778f, 0.087378f, AmpTableRates::Only32),
    3, 0.0f, 0.3936135f, 0.2676135f, AmpTableRates::Only32);
