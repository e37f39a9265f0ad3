/*
 * Holds the gain and presence tables of the British models as constants built at compile time, so
 * no table depends on the order in which source files are initialised. Each has five rows, from
 * knob 0 to knob 1. Three of the tables are made from a shared base by replacing the gains of
 * single rows with withRowGains.
 */
#include "fx/amps/guitar/BritishKnobTables.h"

namespace
{
// Rows: low, middle and high gain, lower and upper crossover (Hz), for the knob at 0 .. 1.
constexpr AmpKnobTableDef kGainJCM800 = sameAtEveryRate({
    {0.0f, 0.0f, 0.0056f, 550.0f, 4200.0f},
    {0.0048f, 0.0064f, 0.115992f, 2220.0f, 5980.0f},
    {0.0275212f, 0.0387212f, 0.4f, 360.0f, 4130.0f},
    {0.31893f, 0.32293f, 1.0f, 80.0f, 1390.0f},
    {0.667965f, 0.647965f, 1.0f, 660.0f, 1010.0f},
});

constexpr AmpKnobTableDef kGainAD30Clean = sameAtEveryRate({
    {0.0288f, 0.024507f, 0.193707f, 310.0f, 5790.0f},
    {0.0604404f, 0.0532404f, 0.3748404f, 1170.0f, 5800.0f},
    {0.1632246f, 0.1560246f, 0.5232246f, 1640.0f, 4480.0f},
    {0.2327056f, 0.2279056f, 0.3591056f, 1460.0f, 4260.0f},
    {0.9971838f, 0.9971838f, 0.9971838f, 110.0f, 3000.0f},
});
} // namespace

constinit const AmpKnobTableDef plexiVol = sameAtEveryRate({
    {0.0f, 0.0f, 0.0035f, 510.0f, 3690.0f},
    {0.00645175f, 0.02745175f, 0.25f, 130.0f, 3510.0f},
    {0.01348625f, 0.07298625f, 0.25f, 120.0f, 1790.0f},
    {0.092055f, 0.246055f, 0.5f, 100.0f, 1180.0f},
    {0.215278f, 0.649278f, 1.0f, 60.0f, 1030.0f},
});

// Row 0 has the same gain in all three bands. In row 4 the high band is 0.9604702 / 0.2044709 =
// 4.7 times the low one, about 13.4 dB. The header's other presence names refer to this object, so
// an edit here reaches them all.
constinit const AmpKnobTableDef presnPlexi = sameAtEveryRate({
    {0.27025634f, 0.27025634f, 0.27025634f, 100.0f, 3020.0f},
    {0.20796825f, 0.29196826f, 0.29196826f, 100.0f, 3000.0f},
    {0.21145016f, 0.33745006f, 0.33745006f, 260.0f, 3000.0f},
    {0.20999978f, 0.2616308f, 0.6816304f, 110.0f, 860.0f},
    {0.2044709f, 0.7924703f, 0.9604702f, 440.0f, 2840.0f},
});

constinit const AmpKnobTableDef gainJCM800 = kGainJCM800;

// Row 3 is the base row times 0.7: 0.31893 * 0.7 = 0.223251. The products are written out, so a
// change to that base row must be carried over by hand. gainBogner does the same with 0.4.
constinit const AmpKnobTableDef gainJCM900 = withRowGains(kGainJCM800, 3, 0.223251f, 0.226051f, 0.7f);

// Row 0's high gain is 0.014 in the 44.1 kHz table and stays 0.0056 in the 32 kHz one.
constinit const AmpKnobTableDef gainBogner =
    withRowGains(withRowGains(kGainJCM800, 3, 0.127572f, 0.129172f, 0.4f), 0, 0.0f, 0.0f, 0.014f,
                 AmpTableRates::All32Excepted);

constinit const AmpKnobTableDef gainHiwatt103 = sameAtEveryRate({
    {0.0004f, 0.003f, 0.005f, 90.0f, 3010.0f},
    {0.015f, 0.024f, 0.024f, 80.0f, 3020.0f},
    {0.119f, 0.14f, 0.14f, 60.0f, 3060.0f},
    {0.48f, 0.52f, 0.52f, 70.0f, 710.0f},
    {0.98f, 0.98f, 0.99f, 35.0f, 3220.0f},
});

constinit const AmpKnobTableDef gainAD30 = sameAtEveryRate({
    {0.001f, 0.001f, 0.004f, 500.0f, 2910.0f},
    {0.001f, 0.001f, 0.04864856f, 500.0f, 3220.0f},
    {0.001f, 0.105265f, 0.308881f, 2250.0f, 5790.0f},
    {0.001f, 0.5565695f, 0.3784055f, 1300.0f, 3720.0f},
    {0.01222611f, 0.7984101f, 0.3600701f, 880.0f, 2210.0f},
});

// Row 4's gains are 0.9971838 in the 44.1 kHz table and 0.9882002 in the 32 kHz one.
constinit const AmpKnobTableDef gainAD30_clean =
    withRowGains(kGainAD30Clean, 4, 0.9882002f, 0.9882002f, 0.9882002f, AmpTableRates::Only32);
