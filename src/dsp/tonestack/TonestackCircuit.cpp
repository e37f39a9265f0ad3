/*
 * Turns three pot positions into six filter coefficients once, then evaluates the resulting
 * rational function at as many frequencies as the caller wants. setPots() must run before
 * response(), because the coefficients start at zero and response() then returns 0 at every
 * frequency.
 */
#include "dsp/tonestack/TonestackCircuit.h"

#include <numbers>

void TonestackCircuit::setPots(double l, double m, double t) noexcept
{
    const double R1 = parts.r1Treble, R2 = parts.r2Bass, R3 = parts.r3Middle, R4 = parts.r4Slope;
    const double C1 = parts.c1Treble, C2 = parts.c2Bass, C3 = parts.c3Middle;
    // In b2, b3, a2 and a3 the R3 * R3 terms in m and mm pair up to m (1 - m) R3^2, the product of
    // the middle pot's two halves: zero at both ends, 0.25 R3^2 at m = 0.5.
    const double mm = m * m, C123 = C1 * C2 * C3;
    b1 = t * C1 * R1 + m * C3 * R3 + l * (C1 * R2 + C2 * R2) + (C1 * R3 + C2 * R3);
    b2 = t * (C1 * C2 * R1 * R4 + C1 * C3 * R1 * R4) - mm * (C1 * C3 * R3 * R3 + C2 * C3 * R3 * R3) +
         m * (C1 * C3 * R1 * R3 + C1 * C3 * R3 * R3 + C2 * C3 * R3 * R3) +
         l * (C1 * C2 * R1 * R2 + C1 * C2 * R2 * R4 + C1 * C3 * R2 * R4) +
         l * m * (C1 * C3 * R2 * R3 + C2 * C3 * R2 * R3) +
         (C1 * C2 * R1 * R3 + C1 * C2 * R3 * R4 + C1 * C3 * R3 * R4);
    b3 = C123 *
         (l * m * (R1 * R2 * R3 + R2 * R3 * R4) - mm * (R1 * R3 * R3 + R3 * R3 * R4) +
          m * (R1 * R3 * R3 + R3 * R3 * R4) + t * R1 * R3 * R4 - t * m * R1 * R3 * R4 + t * l * R1 * R2 * R4);
    // No a coefficient contains t, since the unloaded treble wiper only taps the pot. At t = 1, b3
    // equals a3, so the gain tends to 1 at high frequencies.
    a1 = (C1 * R1 + C1 * R3 + C2 * R3 + C2 * R4 + C3 * R4) + m * C3 * R3 + l * (C1 * R2 + C2 * R2);
    a2 = m * (C1 * C3 * R1 * R3 - C2 * C3 * R3 * R4 + C1 * C3 * R3 * R3 + C2 * C3 * R3 * R3) +
         l * m * (C1 * C3 * R2 * R3 + C2 * C3 * R2 * R3) - mm * (C1 * C3 * R3 * R3 + C2 * C3 * R3 * R3) +
         l * (C1 * C2 * R2 * R4 + C1 * C2 * R1 * R2 + C1 * C3 * R2 * R4 + C2 * C3 * R2 * R4) +
         (C1 * C2 * R1 * R4 + C1 * C3 * R1 * R4 + C1 * C2 * R3 * R4 + C1 * C2 * R1 * R3 + C1 * C3 * R3 * R4 +
          C2 * C3 * R3 * R4);
    a3 = C123 * (l * m * (R1 * R2 * R3 + R2 * R3 * R4) - mm * (R1 * R3 * R3 + R3 * R3 * R4) +
                 m * (R3 * R3 * R4 + R1 * R3 * R3 - R1 * R3 * R4) + l * R1 * R2 * R4 + R1 * R3 * R4);
}

std::complex<double> TonestackCircuit::response(double hz) const noexcept
{
    const std::complex<double> s(0.0, 2.0 * std::numbers::pi * hz);
    return (s * (b1 + s * (b2 + s * b3))) / (1.0 + s * (a1 + s * (a2 + s * a3)));
}
