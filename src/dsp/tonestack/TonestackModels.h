#pragma once

#include "dsp/ThreeBand.h"
#include "dsp/tonestack/TonestackCircuit.h"

// Source data of the tone-stack tables: the network of each model and the grid points fixed by
// hand (they override the generated values at every rate).

inline constexpr int kTonestackTypes = 14;

struct TonestackModel
{
    const char* name;
    TonestackCircuit::Parts parts;
};

// Entries 0 .. 13 of the tone-stack database, in database order.
extern const TonestackModel kTonestackModels[kTonestackTypes];

struct TonestackFixedPoint
{
    int type;
    int bass, middle, treble; // grid indexes 0 .. 4 (knob = index / 4)
    ThreeBand::Point point;
};

inline constexpr int kTonestackFixedPoints = 8;
extern const TonestackFixedPoint kTonestackFixed[kTonestackFixedPoints];

// Knob position 0..1 to the pot fractions of TonestackCircuit: an audio taper (3.3 % at 0) for
// bass, linear middle and treble.
double tonestackBassPot(double knob) noexcept;
