#include "dsp/OutputGuard.h"

#include <cfloat>
#include <cmath>

bool OutputGuard::clean(float* x, int frames) noexcept
{
    bool nonFinite = false;
    for (int i = 0; i < frames; ++i)
    {
        const float v = x[i];
        const float a = std::fabs(v);
        nonFinite |= !(a <= FLT_MAX); // no short cut: the loop stays vectorisable
        x[i] = a >= FLT_MIN && a <= FLT_MAX ? v : 0.0f;
    }
    return nonFinite;
}

void OutputGuard::admit(const float* in, float* out, int frames, float limit) noexcept
{
    for (int i = 0; i < frames; ++i)
    {
        const float v = in[i];
        out[i] = std::isfinite(v) ? std::fmax(-limit, std::fmin(v, limit)) : 0.0f;
    }
}
