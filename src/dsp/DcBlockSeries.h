#pragma once

#include "dsp/FiltBiQuad.h"
#include "dsp/FiltOnePole.h"

#include <span>

// A DC blocker, a gain and the block-path sections that follow it, run in place in one pass
// over the frames so that the recursions overlap. The result has the bits of DCBlockProcess(),
// a multiply by gain and each section's vDSP_process run one after the other. Audio thread;
// allocates nothing.
namespace DcBlockSeries
{
// Up to BiquadSeries::kMaxTogether sections share the blocker's pass; the rest follow in
// BiquadSeries groups.
void run(FiltOnePole& dc, float gain, std::span<FiltBiQuad* const> sections, float* x, unsigned n) noexcept;
} // namespace DcBlockSeries
