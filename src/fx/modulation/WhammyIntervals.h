#pragma once

#include "dsp/pitch/PitchShifter.h"

// The expression-pedal shifters' interval tables: for interval index k (0 to 10) and the
// smoothed pedal p (0 heel to 1 toe), the pitch a block runs at. Shifter mode sweeps from no
// shift to the full interval; Harmony mode between two intervals.
namespace WhammyIntervals
{
inline constexpr int kTopInterval = 10;

// Sets the shifter's pitch for this block (setPitchOctaves or setPitchSemiTones).
void setPitch(PitchShifter& shifter, int k, bool harmony, float p);
} // namespace WhammyIntervals
