#pragma once

#include "dsp/ThreeBand.h"

// Rate-free grids of the knob tables of the configurable preamps and power amps: for the knob
// positions 0, 0.25, 0.5, 0.75 and 1 the low, middle and high gains and the two edge
// frequencies (Hz). TabledGainKnob turns a grid into the GainKnob table of the current rate
// (v = 1 - e^(-2 pi fc / fs)), so every rate the engine runs at has its table.
namespace AmpKnobTables
{
using Grid = ThreeBand::Point[5];

extern const Grid gainJCM800;  // vexaPreamp, vexaPreampGlassy, vexaPreampMetal
extern const Grid gainNormal;  // first knob of vexaPreampCrunch
extern const Grid gainTrebel;  // second knob of vexaPreampCrunch
extern const Grid presnBogner; // presence knob of the power amps
} // namespace AmpKnobTables
