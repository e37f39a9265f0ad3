#pragma once

#include "dsp/FiltBiQuad.h"

#include <span>

// Block-path sections in series, run in place in one pass over the frames, so that their
// recursions overlap; each section does vDSP_process's operations in its order, so the result
// has the bits of running their vDSP_process one after the other. Audio thread; allocates
// nothing.
namespace BiquadSeries
{
// Sections run together; a longer series runs in groups of this many.
inline constexpr size_t kMaxTogether = 3;

void run(std::span<FiltBiQuad* const> sections, float* x, unsigned n) noexcept;
} // namespace BiquadSeries
