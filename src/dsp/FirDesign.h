#pragma once

#include <vector>

// Low-pass FIR design and measurement for the anti-alias tables. Message thread or start-up
// only: these allocate and take milliseconds.
namespace FirDesign
{
// |H(f)| of the FIR h (h[0] multiplies the newest sample) at f Hz for the sample rate `rate`.
template <typename T> double magnitude(const T* h, int taps, double f, double rate);

// First frequency above `from` (Hz) at which |H| falls below |H(0)| * 10^(dB / 20); rate / 2 when
// it never does. Resolution better than 0.01 Hz.
template <typename T> double edgeFrequency(const T* h, int taps, double rate, double dB, double from = 0.0);

// Symmetric (linear-phase) low-pass minimising the squared error against 1 on [0, passHz] plus
// stopWeight times the squared error against 0 on [stopHz, rate / 2].
std::vector<double> leastSquaresLowPass(int taps, double passHz, double stopHz, double rate,
                                        double stopWeight);

// Least-squares low-pass whose -3 dB and -40 dB points (relative to its DC gain) lie at f3 and
// f40 Hz: Newton's method on the two band edges, stop-band weight 100, then scaled so that the
// coefficients sum to dcGain. Deterministic: a fixed start and a fixed iteration rule.
std::vector<float> lowPassForEdges(int taps, double rate, double dcGain, double f3, double f40);
} // namespace FirDesign
