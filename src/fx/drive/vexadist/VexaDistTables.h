#pragma once

#include "dsp/GainKnob.h"
#include "fx/drive/KnobTableSet.h"

// The knob tables of the custom-pedal clipping stages (rows: knob 0, 0.25 .. 1; columns: low,
// middle and high gain, then the two one-pole coefficients). The tables of the higher rates are
// computed on first use from those of 44.1 kHz.
namespace DriveTables::VexaDist
{
// The first stage's drive. At rates below 44.1 kHz the 44.1 kHz table itself.
extern const GainKnob::Table gainJCM800_44;
const KnobTableSet& gainJCM800();
const GainKnob::Table& gainJCM800_48();
const GainKnob::Table& gainJCM800_88();
const GainKnob::Table& gainJCM800_96();

// The second stage's "Resonate" tone; its 44.1 kHz values are those of the TS9 set's table of
// the same name, so the set is shared. Every engine rate has a table.
const KnobTableSet& toneKnobTS9();
const GainKnob::Table& toneKnobTS9_44();
const GainKnob::Table& toneKnobTS9_48();
const GainKnob::Table& toneKnobTS9_88();
const GainKnob::Table& toneKnobTS9_96();
} // namespace DriveTables::VexaDist
