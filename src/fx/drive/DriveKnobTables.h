#pragma once

#include "dsp/GainKnob.h"
#include "fx/drive/KnobTableSet.h"

// The knob tables of the drive families. Rows: knob 0, 0.25, 0.5, 0.75, 1; columns: low, middle
// and high gain, then the coefficients of the two one-pole low-passes. Each family has its own
// namespace, because tables of one name hold different values in different families. The
// tables of the other rates are computed on first use (KnobTableSet).
namespace DriveTables::TS9
{
// Corners (Hz) row by row: (60, 2990), (310, 3010), (300, 3000), (1110, 2040), (830, 1530).
extern const GainKnob::Table toneKnobTS9_44;
const KnobTableSet& toneKnobTS9();
const GainKnob::Table& toneKnobTS9_22();
const GainKnob::Table& toneKnobTS9_32();
const GainKnob::Table& toneKnobTS9_48();
const GainKnob::Table& toneKnobTS9_88();
const GainKnob::Table& toneKnobTS9_96();
} // namespace DriveTables::TS9

namespace DriveTables::Brisolt
{
// Corners (Hz) row by row: (90, 630), (50, 830), (470, 1570), (600, 1220), (590, 2210).
extern const GainKnob::Table fuzzVol_44;
const KnobTableSet& fuzzVol();
const GainKnob::Table& fuzzVol_48();
const GainKnob::Table& fuzzVol_88();
const GainKnob::Table& fuzzVol_96();
} // namespace DriveTables::Brisolt

namespace DriveTables::Fuzz
{
// The fuzzes' fuzzVol tables hold the Brisolt pedals' values.
using Brisolt::fuzzVol;
} // namespace DriveTables::Fuzz

namespace DriveTables::Muff
{
extern const GainKnob::Table toneKnobTS9_44;
const KnobTableSet& toneKnobTS9();
} // namespace DriveTables::Muff

namespace DriveTables::Overdrive
{
extern const GainKnob::Table toneKnobTS9_44;
const KnobTableSet& toneKnobTS9();
} // namespace DriveTables::Overdrive
