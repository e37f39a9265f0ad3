#include "dsp/OutputGuard.h"

#include <bit>
#include <cstdint>

namespace
{
constexpr uint32_t kExponent = 0x7f800000u;
}

bool OutputGuard::clean(float* x, int frames) noexcept
{
    // On the bits: the exponent field tells zero and subnormal (0), normal, and infinite or NaN
    // (all ones) apart, and integer tests vectorise where float compares, which may trap, do not.
    uint32_t nonFinite = 0;
    for (int i = 0; i < frames; ++i)
    {
        const auto bits = std::bit_cast<uint32_t>(x[i]);
        const uint32_t e = bits & kExponent;
        nonFinite |= e == kExponent ? 1u : 0u;
        x[i] = std::bit_cast<float>(e != 0 && e != kExponent ? bits : 0u);
    }
    return nonFinite != 0;
}

void OutputGuard::admit(const float* in, float* out, int frames, float limit) noexcept
{
    // The compares as min and max take them, and the finite test on the bits, so that the loop
    // vectorises (std::fmin and std::fmax are library calls here); the same values as those.
    for (int i = 0; i < frames; ++i)
    {
        const float v = in[i];
        const float low = v < limit ? v : limit;
        const float held = low > -limit ? low : -limit;
        out[i] = (std::bit_cast<uint32_t>(v) & kExponent) != kExponent ? held : 0.0f;
    }
}
