#pragma once

// A second-order section whose coefficients change every sample (transposed direct form II,
// float state), as the swept wah filters need.
struct SweptFilter
{
    float s1 = 0.0f, s2 = 0.0f;

    void clear() noexcept { s1 = s2 = 0.0f; }
    float tick(float x, float b0, float b1, float b2, float a1, float a2) noexcept
    {
        const float y = b0 * x + s1;
        s1 = b1 * x + s2 - a1 * y;
        s2 = b2 * x - a2 * y;
        return y;
    }
    // Once a block: a decaying state stops at 0 rather than passing through the subnormals.
    void flush() noexcept
    {
        constexpr float kTiny = 1e-30f;
        if (s1 > -kTiny && s1 < kTiny)
            s1 = 0.0f;
        if (s2 > -kTiny && s2 < kTiny)
            s2 = 0.0f;
    }
};
