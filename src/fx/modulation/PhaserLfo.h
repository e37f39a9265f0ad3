#pragma once

#include <cstdint>

// The phasers' LFO shapes at counter c (samples into the period), rate in Hz, rate fs; each
// gives a value in -1..1.
namespace PhaserLfo
{
// sin(c 2 pi rate / fs), the argument in single precision, the sine in double.
float sine(int32_t c, float rate, float fs) noexcept;
// sine() of n counters c into t, the same values, the sines from a series in one loop that
// vectorises (the library's sine only where the series leaves the rounding in doubt).
void sines(const int32_t* c, float* t, int n, float rate, float fs) noexcept;
// Climbs from -1 to +1 over the first `climb` of the period (0.1 or 0.9), then falls back.
float ramp(int32_t c, float rate, float fs, double climb) noexcept;
// A triangle over the period quantised to seven levels, from +1 down to -1 and back.
float step(int32_t c, float rate, float fs) noexcept;
} // namespace PhaserLfo
