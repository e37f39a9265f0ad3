#pragma once

#include "dsp/ThreeBand.h"

// Tone-stack table generator. For every model and knob grid point (bass, middle, treble at 0,
// 0.25 .. 1) the model's passive network (TonestackCircuit) is solved on a log-frequency grid
// and reduced to the three-band form by TonestackFit; grid points given by hand
// (kTonestackFixed) replace the fitted ones. Gains and edges in Hz are rate-free; a rate's table
// holds the one-pole coefficients of the same edges. Deterministic; runs once, on first use
// (a few tens of milliseconds for all models in an optimised build).

// [bass][middle][treble][low gain, middle gain, high gain, coefficient 1, coefficient 2]
using TonestackTable = float[5][5][5][5];
using TonestackGrid = ThreeBand::Point[5][5][5];

// The rate-free grid of `type` (0 .. 13). The first call generates every model (thread-safe);
// call it off the audio thread.
const TonestackGrid& tonestackGrid(int type);

// The table of `type` at the sample rate fs (Hz).
void tonestackTableAt(int type, double fs, TonestackTable& table);
