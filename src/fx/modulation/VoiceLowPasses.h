#pragma once

#include "dsp/FiltBiQuad.h"

// The shifter voices' low-passes built for AVX2 with FMA (VoiceLowPassesAvx2.cpp), chosen where
// vexa::vec::fusedForms() holds: what FiltBiQuad::processFour (groups 1) or processEight
// (groups 2) gives, within rounding, the recursions in double lanes with fused multiply-adds.
namespace avx2
{
void voiceLowPasses(FiltBiQuad* const* filters, float* const* buffers, int groups, unsigned n) noexcept;
} // namespace avx2
