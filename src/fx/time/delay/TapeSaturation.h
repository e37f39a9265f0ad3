#pragma once

#include "dsp/AudioNonLinearCurve.h"

// The tape saturation in front of the tape echoes' lines: u = clip(x / 2, -0.4534, 0.4966),
// y = 2 (-1.3 u - 1.1 u^2 + 1.8 u^3 + 2.166 u^4). It inverts the polarity (small-signal gain
// -1.3) and falls steadily from +0.574 (x <= -0.9068) to -1.129 (x >= 0.9932); silence stays
// silent. No state between samples.
class TapeSaturation
{
public:
    TapeSaturation() noexcept;

    // In place allowed.
    void process(const float* in, float* out, unsigned n) const noexcept
    {
        m_curve.poly4BiasProcess(in, out, n);
    }
    float operator()(float x) const noexcept;

private:
    AudioNonLinearCurve m_curve;
};
