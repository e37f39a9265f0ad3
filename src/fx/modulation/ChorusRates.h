#pragma once

// Knob laws of the chorus rates (x 0..1).
namespace ChorusRates
{
// The audio taper in single precision (0.99881 at 1).
float taper(float x) noexcept;
// The slow-start law: 1.10445688471751 x^4 - 0.250596548961738 x^3 + 0.015714188195984 x^2
// + 0.104723672082216 x, in double precision (0.97430 at 1).
double slowStart(double x) noexcept;
// 0.08 + 9.92 taper(x) Hz, in double precision: the free rate of the rack and stereo choruses.
float freeRate(float x) noexcept;
} // namespace ChorusRates
