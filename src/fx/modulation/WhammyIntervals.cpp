/*
 * Turns an interval index and a pedal position into one pitch call on the shifter, from one table
 * for each mode. Every row is linear in the pedal, so its ends are what p = 0 and p = 1 give.
 */
#include "fx/modulation/WhammyIntervals.h"

namespace
{
void shifterRow(PitchShifter& s, int k, float p)
{
    switch (k)
    {
    case 0:
        s.setPitchOctaves(2.0f * p);
        break;
    case 1:
        s.setPitchSemiTones(12.0f * p);
        break;
    case 2:
        s.setPitchSemiTones(7.0f * p);
        break;
    case 3:
        s.setPitchSemiTones(5.0f * p);
        break;
    case 4:
        s.setPitchSemiTones(-2.0f * p);
        break;
    case 5:
        s.setPitchSemiTones(-7.0f * p);
        break;
    case 6:
        s.setPitchSemiTones(-5.0f * p);
        break;
    case 7:
        s.setPitchSemiTones(-12.0f * p);
        break;
    case 8:
        s.setPitchOctaves(-2.0f * p);
        break;
    default: // 9 and 10
        // Three octaves down at the toe; half way, p = 0.5 gives -1.5 octaves.
        s.setPitchOctaves(-3.0f * p);
        break;
    }
}

void harmonyRow(PitchShifter& s, int k, float p)
{
    switch (k)
    {
    case 0:
        // Runs from an octave below at p = 0, through no shift at 0.5, to an octave above at 1.
        s.setPitchOctaves(2.0f * p - 1.0f);
        break;
    case 1:
        s.setPitchSemiTones(2.0f * p - 7.0f);
        break;
    case 2:
        s.setPitchSemiTones(2.0f * p - 5.0f);
        break;
    case 3:
        s.setPitchSemiTones(4.0f * p + 7.0f);
        break;
    case 4:
        s.setPitchSemiTones(2.0f * p + 7.0f);
        break;
    case 5:
        s.setPitchSemiTones(2.0f * p + 5.0f);
        break;
    case 6:
        s.setPitchSemiTones(p + 4.0f);
        break;
    case 7:
        s.setPitchSemiTones(p + 3.0f);
        break;
    default: // 8, 9 and 10
        // Two semitones up at the heel, four at the toe.
        s.setPitchSemiTones(2.0f * p + 2.0f);
        break;
    }
}
} // namespace

void WhammyIntervals::setPitch(PitchShifter& shifter, int k, bool harmony, float p)
{
    if (harmony)
        harmonyRow(shifter, k, p);
    else
        shifterRow(shifter, k, p);
}
