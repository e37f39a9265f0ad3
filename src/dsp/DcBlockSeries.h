#pragma once

#include "dsp/FiltBiQuad.h"
#include "dsp/FiltOnePole.h"

#include <span>

// A DC blocker, a gain and the block-path sections next to it, run in place in one pass over
// the frames so that the recursions overlap. The result has the bits of DCBlockProcess(), a
// multiply by gain and each section's vDSP_process run one after the other in the same order.
// Audio thread; allocates nothing.
namespace DcBlockSeries
{
// Up to BiquadSeries::kMaxTogether sections share the blocker's pass; the rest follow in
// BiquadSeries groups.
void run(FiltOnePole& dc, float gain, std::span<FiltBiQuad* const> sections, float* x, unsigned n) noexcept;
// The other way round: the sections, then the blocker. The last BiquadSeries::kMaxTogether
// sections share the blocker's pass.
void runThenBlock(std::span<FiltBiQuad* const> sections, FiltOnePole& dc, float* x, unsigned n) noexcept;
} // namespace DcBlockSeries
