#pragma once

#include "dsp/GainKnob.h"
#include "fx/drive/KnobTableSet.h"

// The knob tables of the oversampled pedals, the tone-stack preamp pedal and the two-tube preamp
// pedal (rows: knob 0, 0.25, 0.5, 0.75, 1; columns: low, middle and high gain, then the two
// one-pole low-pass coefficients). Names repeat across families with other values, hence the
// namespaces; the tables of the other rates are computed on first use (KnobTableSet).
namespace DriveTables::Oversampled
{
// Tone of the 750 Hz, 550 Hz and the switched-mode pedals. Corners (Hz) row by row: (35, 590),
// (35, 560), (60, 520), (60, 520), (140, 6600); the 22050 Hz table holds 6584 Hz for the last.
extern const GainKnob::Table toneKnobTS9_44;
const KnobTableSet& toneKnobTS9();
const GainKnob::Table& toneKnobTS9_22();
const GainKnob::Table& toneKnobTS9_96();
} // namespace DriveTables::Oversampled

namespace DriveTables::Sansamp
{
// Corners (Hz) row by row: (150, 3070), (180, 3000), (240, 2370), (350, 2500), (650, 1360).
extern const GainKnob::Table presenceSansamp_44;
const KnobTableSet& presenceSansamp();
const GainKnob::Table& presenceSansamp_32();
} // namespace DriveTables::Sansamp

namespace DriveTables::PSA1
{
// The drive of the two-tube pedal, used unchanged at every rate.
extern const GainKnob::Table gainJCM800_44;
} // namespace DriveTables::PSA1
