#include "dsp/OutputGuard.h"

#include "platform/VectorKernels.h"

#include <bit>
#include <cstdint>

namespace
{
constexpr uint32_t kExponent = 0x7f800000u;
}

bool OutputGuard::clean(float* x, int frames) noexcept
{
    // The vector layer's widest form: every effect's last pass over its output.
    return frames > 0 && vexa::vec::zeroNonNormal(x, static_cast<unsigned>(frames));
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
