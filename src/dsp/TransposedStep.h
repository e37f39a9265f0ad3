#pragma once

#include "dsp/FiltBiQuad.h"

// FiltBiQuad::process()'s recursion (transposed direct form II, double state), operation for
// operation, on plain values: for loops that run several filters per sample. The owner keeps
// the state here and takes the coefficients from the FiltBiQuad that designs them.
struct TransposedStep
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    double s1 = 0.0, s2 = 0.0;

    // The designer's coefficients; the state stays.
    void take(const FiltBiQuad& designer) noexcept
    {
        const FiltBiQuad::Coeffs c = designer.getCoeffs();
        b0 = c.b0;
        b1 = c.b1;
        b2 = c.b2;
        a1 = c.a1;
        a2 = c.a2;
    }
    void clearState() noexcept { s1 = s2 = 0.0; }
    float tick(float x) noexcept
    {
        const double y = static_cast<double>(b0 * x) + s1;
        s1 = static_cast<double>(b1 * x) + s2 - y * static_cast<double>(a1);
        s2 = static_cast<double>(b2 * x) - y * static_cast<double>(a2);
        return static_cast<float>(y);
    }
};
