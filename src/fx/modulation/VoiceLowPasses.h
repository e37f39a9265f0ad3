#pragma once

#include "dsp/FiltBiQuad.h"

// The shifter voices' low-passes built for AVX2 with FMA (VoiceLowPassesAvx2.cpp), chosen where
// vexa::vec::fusedForms() holds: what FiltBiQuad::processFour (groups 1) or processEight
// (groups 2) gives, within rounding, the recursions in double lanes with fused multiply-adds.
namespace avx2
{
// Four filters' coefficients and state, one a lane, kept between blocks in the form the loop runs
// on, so that a block neither takes the state from the filters nor hands it back. Until `current`
// the next block takes both from the filters; hand the state back before the filters' design or
// state changes, then let them be taken again.
struct VoiceLowPassLanes
{
    alignas(32) double b0[4], b1[4], b2[4], a1[4], a2[4], s1[4], s2[4];
    alignas(32) double x1[4], x2[4], y1[4], y2[4];
    int warm = 0; // frames run since taken: from 2 on the last two inputs and outputs are the state
    bool current = false;
};

// groups lane sets, each over the four filters and buffers from 4 * its index.
void voiceLowPasses(VoiceLowPassLanes* const* lanes, FiltBiQuad* const* filters, float* const* buffers,
                    int groups, unsigned n) noexcept;
void handBack(VoiceLowPassLanes& lanes, FiltBiQuad* const* filters) noexcept;
} // namespace avx2
