/*
 * Normalises and runs one biquad section, whose history s1 and s2 carries over between blocks and
 * coefficient changes.
 */
#include "ampkit/tonematching/ProcessBiQuad.h"

#include <cmath>

void ProcessBiQuad::SetCoef(const float* b, const float* a) noexcept
{
    // All six are checked before a member changes, so a rejected set leaves no mixture.
    const float c[6] = {b[0], b[1], b[2], a[0], a[1], a[2]};
    for (float v : c)
        if (!std::isfinite(v))
            return;
    if (c[3] == 0.0f)
        return;
    b0 = c[0];
    b1 = c[1];
    b2 = c[2];
    a0 = c[3];
    a1 = c[4];
    a2 = c[5];
    if (a0 != 1.0f)
    {
        a1 /= a0;
        a2 /= a0;
        b0 /= a0;
        b1 /= a0;
        b2 /= a0;
        a0 = 1.0f;
    }
}

void ProcessBiQuad::Process(const float* src, float* dst, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float x = src[i];
        const float y = b0 * x + s1;
        // s1 needs the previous s2, so it is updated first.
        s1 = b1 * x + s2 - a1 * y;
        s2 = b2 * x - a2 * y;
        dst[i] = y;
    }
}
