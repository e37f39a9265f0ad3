#pragma once

#include "dsp/AudioNonLinearCurve.h"

// A front end on a phaser's chain input, frame by frame: drive, a one-pole high-pass
// y = c (x - x' + y') and a clipped quartic, in the order and precision of FiltOnePole's
// high-pass and AudioNonLinearCurve's biased quartic. The high-pass memories live here.
struct PhaserFront
{
    float drive = 1.0f;
    float highPass = 0.0f;
    float lastIn = 0.0f, lastOut = 0.0f;
    float pre = 1.0f, bias = 0.0f, lo = -1.0f, hi = 1.0f, post = 1.0f;
    float a0 = 0.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f, a4 = 0.0f;

    // The curve's gains, bounds and terms.
    void takeCurve(const AudioNonLinearCurve& c) noexcept
    {
        pre = c.preGain;
        bias = c.bias;
        lo = c.lo;
        hi = c.hi;
        post = c.postGain;
        a0 = c.a0;
        a1 = c.a1;
        a2 = c.a2;
        a3 = c.a3;
        a4 = c.a4;
    }

    float tick(float in) noexcept
    {
        const float x = in * drive;
        lastOut = highPass * (x - lastIn + lastOut);
        lastIn = x;
        const float v = pre * lastOut + bias;
        const float m = v < lo ? lo : v;
        const float u = hi < m ? hi : m;
        const float u2 = u * u;
        const float u3 = u2 * u;
        const float u4 = u3 * u;
        return post * (a0 + a1 * u + a2 * u2 + a3 * u3 + a4 * u4);
    }

    void process(const float* in, float* out, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            out[i] = tick(in[i]);
    }
};
