/*
 * Searches for the pass and stop edges whose least-squares low-pass measures the requested -3 dB
 * and -40 dB points. lowPassForEdges() drives the loop: a trial design goes through
 * leastSquaresLowPass(), which fills a linear system from closed-form integrals and hands it to
 * solveSpd(), and the result goes through edgeFrequency(), which brackets and bisects the response
 * given by magnitude(). The measured errors then move the two edges for the next trial. No state
 * outlives a call, and the work stays in double until the final coefficients are rounded to float.
 */
#include "dsp/FirDesign.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace FirDesign
{
namespace
{
constexpr double kPi = std::numbers::pi;
// Shared by the trial designs and the final one; with different weights the returned filter would
// not have the edges the loop converged on.
constexpr double kStopWeight = 100.0;

// Integral of cos(g w) over [a, b].
double integralCos(double g, double a, double b)
{
    // At g = 0 the integrand is 1 and the quotient would be 0 / 0. The exact comparison is sound
    // because the callers' g are sums and differences of multiples of 0.5.
    return g == 0.0 ? b - a : (std::sin(g * b) - std::sin(g * a)) / g;
}

// Integral of cos(d1 w) cos(d2 w) over [a, b].
double integralCosCos(double d1, double d2, double a, double b)
{
    // Product-to-sum identity: cos x cos y = (cos(x - y) + cos(x + y)) / 2.
    return 0.5 * (integralCos(d1 - d2, a, b) + integralCos(d1 + d2, a, b));
}

// Solves Q x = p in place for a symmetric positive definite K x K matrix (Cholesky).
std::vector<double> solveSpd(std::vector<double> q, const std::vector<double>& p, size_t k)
{
    // Overwrites the lower triangle of the by-value copy with L, where Q = L L^T, column by
    // column. Each column reads only finished ones. For Q = [4 2; 2 5] this gives L = [2 0; 1 2].
    for (size_t i = 0; i < k; ++i)
    {
        for (size_t j = 0; j < i; ++j)
            q[i * k + i] -= q[i * k + j] * q[i * k + j];
        q[i * k + i] = std::sqrt(q[i * k + i]);
        for (size_t r = i + 1; r < k; ++r)
        {
            for (size_t j = 0; j < i; ++j)
                q[r * k + i] -= q[r * k + j] * q[i * k + j];
            q[r * k + i] /= q[i * k + i];
        }
    }
    std::vector<double> y(k), x(k);
    // Forward substitution, L y = p. With the L above and p = (8, 8), y = (4, 2).
    for (size_t i = 0; i < k; ++i)
    {
        double s = p[i];
        for (size_t j = 0; j < i; ++j)
            s -= q[i * k + j] * y[j];
        y[i] = s / q[i * k + i];
    }
    // Back substitution, L^T x = y, from the last unknown up; q[j * k + i] reads L transposed. The
    // example ends at x = (1.5, 1). Testing before the decrement stops the unsigned index at 0.
    for (size_t i = k; i-- > 0;)
    {
        double s = y[i];
        for (size_t j = i + 1; j < k; ++j)
            s -= q[j * k + i] * x[j];
        x[i] = s / q[i * k + i];
    }
    return x;
}

struct Edges
{
    double f3;
    double f40;
};

Edges measure(const std::vector<double>& h, double rate)
{
    const int taps = static_cast<int>(h.size());
    const double f3 = edgeFrequency(h.data(), taps, rate, -3.0);
    // Starting at f3 skips the pass band and keeps f40 from falling below f3.
    return {f3, edgeFrequency(h.data(), taps, rate, -40.0, f3)};
}

Edges designAndMeasure(int taps, double passHz, double stopHz, double rate)
{
    return measure(leastSquaresLowPass(taps, passHz, stopHz, rate, kStopWeight), rate);
}
} // namespace

template <typename T> double magnitude(const T* h, int taps, double f, double rate)
{
    const double w = 2.0 * kPi * f / rate;
    double re = 0.0, im = 0.0;
    for (int i = 0; i < taps; ++i)
    {
        re += static_cast<double>(h[i]) * std::cos(w * i);
        im -= static_cast<double>(h[i]) * std::sin(w * i);
    }
    return std::hypot(re, im);
}

template <typename T> double edgeFrequency(const T* h, int taps, double rate, double dB, double from)
{
    // The level is relative to the DC gain, so unscaled designs can be measured: -40 dB is 0.01 of
    // |H(0)|.
    const double level = magnitude(h, taps, 0.0, rate) * std::pow(10.0, dB / 20.0);
    const double nyquist = rate / 2.0;
    const double step = rate / 2000.0;
    double a = from;
    // Coarse walk in thousandths of Nyquist, 24 Hz at 48 kHz. A dip that recovers between two grid
    // points is not seen.
    while (a + step < nyquist && magnitude(h, taps, a + step, rate) > level)
        a += step;
    double b = std::min(a + step, nyquist);
    if (magnitude(h, taps, b, rate) > level)
        return nyquist;
    // Bisection keeps a above the level and b at or below it; 40 halvings shrink a 24 Hz bracket
    // far below the promised resolution.
    for (int i = 0; i < 40; ++i)
    {
        const double m = 0.5 * (a + b);
        (magnitude(h, taps, m, rate) > level ? a : b) = m;
    }
    return 0.5 * (a + b);
}

// The template bodies are visible only here, so callers can link against just these two sample
// types.
template double magnitude<float>(const float*, int, double, double);
template double magnitude<double>(const double*, int, double, double);
template double edgeFrequency<float>(const float*, int, double, double, double);
template double edgeFrequency<double>(const double*, int, double, double, double);

std::vector<double> leastSquaresLowPass(int taps, double passHz, double stopHz, double rate,
                                        double stopWeight)
{
    // Amplitude A(w) = sum_k g_k cos(d_k w), d_k = (taps - 1) / 2 - k: the free half of the
    // symmetric filter (for odd taps the centre tap is g for d = 0).
    const auto n = static_cast<size_t>(taps);
    // Unknowns after symmetry: 5 taps give 3 with d = 2, 1, 0, and 4 taps give 2 with d = 1.5,
    // 0.5.
    const size_t k = (n + 1) / 2;
    const double wp = 2.0 * kPi * passHz / rate;
    const double ws = 2.0 * kPi * stopHz / rate;
    std::vector<double> d(k), q(k * k), p(k);
    for (size_t i = 0; i < k; ++i)
        d[i] = 0.5 * (taps - 1) - static_cast<double>(i);
    for (size_t i = 0; i < k; ++i)
    {
        // Setting the error's gradient to zero gives Q g = p. The target is 0 in the stop band, so
        // that band adds to Q but not to p.
        p[i] = integralCos(d[i], 0.0, wp);
        for (size_t j = 0; j < k; ++j)
            q[i * k + j] =
                integralCosCos(d[i], d[j], 0.0, wp) + stopWeight * integralCosCos(d[i], d[j], ws, kPi);
    }
    const std::vector<double> g = solveSpd(std::move(q), p, k);
    std::vector<double> h(n);
    for (size_t i = 0; i < k; ++i)
    {
        // A mirrored pair of taps v contributes 2 v cos(d w), so each takes half of g. The centre
        // tap of an odd length has no partner and takes it whole; both writes below then hit the
        // same element.
        const double v = d[i] == 0.0 ? g[i] : 0.5 * g[i];
        h[i] = v;
        h[n - 1 - i] = v;
    }
    return h;
}

std::vector<float> lowPassForEdges(int taps, double rate, double dcGain, double f3, double f40)
{
    const double width = f40 - f3;
    // The -3 dB point lies beyond the pass edge and the -40 dB point before the stop edge, so the
    // start is spread outwards: 20000 and 24000 Hz begin at 18000 and 24400. f40 must exceed f3,
    // as width also bounds the steps.
    double pass = f3 - 0.5 * width;
    double stop = f40 + 0.1 * width;
    for (int iteration = 0; iteration < 30; ++iteration)
    {
        const Edges e = designAndMeasure(taps, pass, stop, rate);
        const double e3 = e.f3 - f3, e40 = e.f40 - f40;
        if (std::abs(e3) < 1e-3 && std::abs(e40) < 1e-3)
            break;
        // Jacobian by forward differences of 1 Hz in each band edge.
        const Edges dp = designAndMeasure(taps, pass + 1.0, stop, rate);
        const Edges ds = designAndMeasure(taps, pass, stop + 1.0, rate);
        const double j11 = dp.f3 - e.f3, j21 = dp.f40 - e.f40;
        const double j12 = ds.f3 - e.f3, j22 = ds.f40 - e.f40;
        // Cramer's rule for the 2 x 2 system J step = -error.
        const double det = j11 * j22 - j12 * j21;
        double stepPass = -(j22 * e3 - j12 * e40) / det;
        double stepStop = -(j11 * e40 - j21 * e3) / det;
        const double largest = std::max(std::abs(stepPass), std::abs(stepStop));
        const double limit = 0.2 * width;
        // Both steps shrink by one factor, which keeps their direction. With a width of 4000 the
        // limit is 800, so 1600 and -400 become 800 and -200.
        if (largest > limit)
        {
            stepPass *= limit / largest;
            stepStop *= limit / largest;
        }
        // The edges stay at least 1 Hz apart and stop stays 1 Hz below Nyquist, leaving room for
        // the 1 Hz probes. The upper bound for pass also keeps the bounds of the next clamp in
        // order.
        pass = std::clamp(pass + stepPass, 1.0, rate / 2.0 - 2.0);
        stop = std::clamp(stop + stepStop, pass + 1.0, rate / 2.0 - 1.0);
    }
    // Designed again because the loop may end right after moving the edges, without having built a
    // filter for them.
    const std::vector<double> h = leastSquaresLowPass(taps, pass, stop, rate, kStopWeight);
    double sum = 0.0;
    for (double c : h)
        sum += c;
    std::vector<float> out(h.size());
    for (size_t i = 0; i < h.size(); ++i)
        out[i] = static_cast<float>(h[i] * dcGain / sum);
    return out;
}
} // namespace FirDesign
