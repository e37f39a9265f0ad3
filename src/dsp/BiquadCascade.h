#pragma once

#include "dsp/FiltBiQuad.h"

#include <array>

// Four block-path sections in series, run in place over n frames with the bits of running
// each section's vDSP_process one after the other.
namespace BiquadCascade
{
using Sections = std::array<BiquadStep, 4>;

Sections stepsOf(const FiltBiQuad (&filters)[4]) noexcept;
Sections stepsOf(const std::array<FiltBiQuad, 4>& filters) noexcept;
void keep(FiltBiQuad (&filters)[4], const Sections& steps) noexcept;
void keep(std::array<FiltBiQuad, 4>& filters, const Sections& steps) noexcept;

void run(Sections& s, float* x, int n) noexcept;
} // namespace BiquadCascade
