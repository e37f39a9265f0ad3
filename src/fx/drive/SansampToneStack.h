#pragma once

#include "dsp/tonestack/Tonestack.h"

// Tone stack type 9 ("Sansamp") on the pedal's own data: the grid points given for bass and
// treble at 0, 0.5 and 1 (a slice that holds at every middle position: the middle changes
// nothing), and between them the straight line in gains and in log corner frequency. The
// 44.1 kHz table holds the given coefficients exactly; the other engine rates get the same
// corners. Interpolation and processing are Tonestack's.
class SansampToneStack : public Tonestack
{
public:
    static constexpr int kType = 9;
    // The given points [bass][treble] at 0, 0.5, 1: low, middle and high gain, then the two
    // one-pole coefficients at 44.1 kHz.
    static const float kPoints[3][3][5];

    SansampToneStack();

    // Type 9 and the table of LibCommon::sampleRate (at other rates the table stays); the gains
    // follow at the next setKnobs. Not the audio thread: the first call builds the tables.
    void choose() noexcept;

    // The table for KnobTableSet::kRateHz[index].
    static const TonestackTable& tableAt(int index) noexcept;
};
