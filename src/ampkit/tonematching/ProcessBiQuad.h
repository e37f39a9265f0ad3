#pragma once

// A biquad with coefficients given from outside, run in transposed direct form II:
// y = b0 x + s1; s1 = b1 x + s2 - a1 y; s2 = b2 x - a2 y.
class ProcessBiQuad
{
public:
    // Copies b0..b2 and a0..a2 and divides by a0 when it is not 1. An a0 of 0 or a non-finite
    // coefficient leaves the previous filter.
    void SetCoef(const float* b, const float* a) noexcept;
    // dst may equal src.
    void Process(const float* src, float* dst, int n) noexcept;

    float a0 = 1.0f, a1 = 0.0f, a2 = 0.0f;
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f;

private:
    float s1 = 0.0f, s2 = 0.0f;
};
