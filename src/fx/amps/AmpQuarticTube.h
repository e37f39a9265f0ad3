#pragma once

#include "dsp/AudioNonLinearCurve.h"

// A quartic tube curve: a0 .. a4 and the clip limits lo, hi.
struct AmpTubeCurve
{
    float a0, a1, a2, a3, a4, lo, hi;
};

// A biased quartic tube stage, by default the "12AX7" curve with post gain 1. The curve is
// re-zeroed at its bias, but the block form sums its terms in another order, which leaves a
// rounding residue (about 1e-9) at an input of 0; that residue is taken off the output, so
// silence in gives exact silence out. Set on the message thread, processed on the audio thread.
class AmpQuarticTube
{
public:
    // Pre gain (linear), bias, the curve (null: "12AX7") and the post gain.
    void set(float pre, float bias, const AmpTubeCurve* curve = nullptr, float post = 1.0f) noexcept;
    // In place.
    void process(float* x, unsigned n) const noexcept;

    const AudioNonLinearCurve& curve() const noexcept { return shape; }

private:
    AudioNonLinearCurve shape;
    float offset = 0.0f; // minus the block form's output at 0
};
