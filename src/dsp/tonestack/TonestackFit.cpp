/*
 * Finds three gains and two edge frequencies whose summed one-pole bands match a list of
 * magnitudes. fit() packs the target and the neighbour into a Problem, refines the neighbour's
 * values step by step and, if the match stays poor, refines a second start taken from a grid of
 * edge pairs. Edges are handled as ln Hz, so equal steps are equal ratios. After construction the
 * object is only read, and the working state lives on the stack of each call.
 */
#include "dsp/tonestack/TonestackFit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
using cd = std::complex<double>;
constexpr double kLowHz = 100.0, kHighHz = 10000.0;
constexpr double kCoarseLowHz = 60.0, kCoarseHighHz = 6000.0;
constexpr double kFloor = 0.003;                  // -50 dB: deeper notches weigh no more than this
// Applied to ln |H|^2: a doubled power, ln 2 = 0.693, comes out as 3.01 dB.
constexpr double kDb = 10.0 / std::numbers::ln10; // ln of a power ratio to dB
constexpr double kMinU = 2.995732273553991, kMaxU = 9.903487552536127; // ln 20 Hz, ln 20 kHz
constexpr double kMaxGain = 4.0;
constexpr int kMaxIterations = 40;
// dB^2 per (ln Hz)^2 of edge movement away from the neighbour's edges.
constexpr double kStiffness = 1.0;
// A fit within 0.3 dB rms needs no search from the coarse grid.
constexpr double kGoodCost = 0.09 * TonestackFit::kFreqs;

double radians(double u) noexcept
{
    return 2.0 * std::numbers::pi * std::exp(u);
}

// One-pole low-pass w / (j omega + w).
cd lowPass(double omega, double w) noexcept
{
    // The fraction is expanded by the conjugate, which leaves a real divisor. At omega = w the
    // result is (1 - j) / 2, magnitude 0.707.
    return cd(w * w, -w * omega) / (w * w + omega * omega);
}

double absOf(cd h) noexcept
{
    return std::sqrt(std::norm(h));
}

double logSpaced(double lo, double hi, size_t k, size_t count) noexcept
{
    // Needs count >= 2. Index 0 gives lo and count - 1 gives hi; the eight coarse edges step by
    // 100^(1/7) = 1.93, so 60, 116, 224 Hz and so on.
    return lo * std::pow(hi / lo, static_cast<double>(k) / static_cast<double>(count - 1));
}

// Solves a x = b in place (Gaussian elimination, partial pivoting); false when singular.
template <size_t N> bool solve(double (&a)[N][N], double (&b)[N]) noexcept
{
    for (size_t c = 0; c < N; ++c)
    {
        size_t p = c;
        for (size_t r = c + 1; r < N; ++r)
            if (std::abs(a[r][c]) > std::abs(a[p][c]))
                p = r;
        // On failure a and b are left half eliminated, so a caller must drop both.
        if (std::abs(a[p][c]) < 1e-300)
            return false;
        std::swap(a[c], a[p]);
        std::swap(b[c], b[p]);
        for (size_t r = c + 1; r < N; ++r)
        {
            const double f = a[r][c] / a[c][c];
            for (size_t k = c; k < N; ++k)
                a[r][k] -= f * a[c][k];
            b[r] -= f * b[c];
        }
    }
    // Back substitution from the last row up: b[k] for k > r already holds the solution when row r
    // uses it.
    for (size_t r = N; r-- > 0;)
    {
        for (size_t k = r + 1; k < N; ++k)
            b[r] -= a[r][k] * b[k];
        b[r] /= a[r][r];
    }
    return true;
}

// Adds one row of the normal equations (Jacobian row, residual e); upper triangle only.
template <size_t N>
void accumulate(double (&a)[N][N], double (&b)[N], const double (&row)[N], double e) noexcept
{
    for (size_t i = 0; i < N; ++i)
    {
        // The minus sign makes the solution of a x = b the step to add to the parameters, not to
        // subtract.
        b[i] -= row[i] * e;
        for (size_t j = i; j < N; ++j)
            a[i][j] += row[i] * row[j];
    }
}

// Must run between the last accumulate() and solve(), which reads the lower triangle that
// accumulate() leaves untouched.
template <size_t N> void mirror(double (&a)[N][N]) noexcept
{
    for (size_t i = 1; i < N; ++i)
        for (size_t j = 0; j < i; ++j)
            a[i][j] = a[j][i];
}
} // namespace

TonestackFit::TonestackFit() noexcept
{
    for (size_t k = 0; k < kFreqs; ++k)
        omega[k] = 2.0 * std::numbers::pi * frequency(k);
    // Depends on omega, filled just above. The responses at the coarse edges do not vary with the
    // target, so coarseStart() can reuse them for each fit.
    for (size_t i = 0; i < kCoarse; ++i)
        for (size_t k = 0; k < kFreqs; ++k)
            lpCoarse[i][k] =
                lowPass(omega[k], radians(std::log(logSpaced(kCoarseLowHz, kCoarseHighHz, i, kCoarse))));
}

double TonestackFit::frequency(size_t k) noexcept
{
    return logSpaced(kLowHz, kHighHz, k, kFreqs);
}

ThreeBand::Point TonestackFit::fit(const Target& magnitude, const ThreeBand::Point& neighbour) const noexcept
{
    const Problem q = problem(magnitude, neighbour, kStiffness);
    const Params warm = refine(q, toParams(neighbour));
    // This cost contains the pull towards the neighbour as well as the dB error. The limit it is
    // compared with is 20 * 0.3^2 = 1.8.
    const double warmCost = objective(q, warm);
    if (warmCost < kGoodCost)
        return toPoint(warm);
    const Params coarse = refine(q, coarseStart(q));
    // Prefer the warm start unless clearly worse: neighbouring grid points stay on one branch.
    return toPoint(objective(q, coarse) < 0.95 * warmCost ? coarse : warm);
}

double TonestackFit::cost(const Target& magnitude, const ThreeBand::Point& p) const noexcept
{
    // With stiffness 0 the anchor has no effect, so p can stand in for the neighbour. toParams()
    // clamps p first, so the cost is that of the clamped point.
    return objective(problem(magnitude, p, 0.0), toParams(p));
}

TonestackFit::Problem TonestackFit::problem(const Target& magnitude, const ThreeBand::Point& neighbour,
                                            double stiffness) const noexcept
{
    const Params n = toParams(neighbour);
    Problem q{magnitude, {}, {n.u[0], n.u[1]}, stiffness};
    // The floor keeps the logarithm finite: a magnitude of 0 gives ln(9e-6) = -11.6.
    for (size_t k = 0; k < kFreqs; ++k)
        q.level[k] = std::log(magnitude[k] * magnitude[k] + kFloor * kFloor);
    return q;
}

double TonestackFit::objective(const Problem& q, const Params& p) const noexcept
{
    const double w1 = radians(p.u[0]), w2 = radians(p.u[1]);
    double sum = 0.0;
    for (size_t k = 0; k < kFreqs; ++k)
    {
        const cd l1 = lowPass(omega[k], w1), l2 = lowPass(omega[k], w2);
        // The bands add up to 1 before weighting, so equal gains g give h = g at every frequency,
        // wherever the edges are. The sum is complex, so phase between the bands counts.
        const cd h = p.g[0] * l1 + p.g[1] * (l2 - l1) + p.g[2] * (1.0 - l2);
        const double e = kDb * (std::log(std::norm(h) + kFloor * kFloor) - q.level[k]);
        sum += e * e;
    }
    // Moving an edge by one octave, 0.693 in ln Hz, adds 0.48 to the cost.
    for (int i = 0; i < 2; ++i)
        sum += q.stiffness * (p.u[i] - q.anchor[i]) * (p.u[i] - q.anchor[i]);
    return sum;
}

// The caller must pass a and b zeroed, because rows are only added. The residuals must stay the
// same as in objective(), or refine() would judge its steps by another function than the one it
// descends.
void TonestackFit::normalEquations(const Problem& q, const Params& p, double (&a)[5][5],
                                   double (&b)[5]) const noexcept
{
    const double w1 = radians(p.u[0]), w2 = radians(p.u[1]);
    for (size_t k = 0; k < kFreqs; ++k)
    {
        const cd l1 = lowPass(omega[k], w1), l2 = lowPass(omega[k], w2);
        // dH / d(gains, ln edges); d L / d ln w = L (1 - L).
        const cd dh[5] = {l1, l2 - l1, 1.0 - l2, (p.g[0] - p.g[1]) * l1 * (1.0 - l1),
                          (p.g[1] - p.g[2]) * l2 * (1.0 - l2)};
        const cd h = p.g[0] * dh[0] + p.g[1] * dh[1] + p.g[2] * dh[2];
        const double power = std::norm(h) + kFloor * kFloor;
        // Chain rule: the residual is kDb ln(power), and the derivative of |h|^2 is 2 Re(conj(h)
        // dh).
        const double scale = 2.0 * kDb / power;
        double row[5];
        for (int i = 0; i < 5; ++i)
            row[i] = scale * (std::conj(h) * dh[i]).real();
        accumulate(a, b, row, kDb * (std::log(power) - q.level[k]));
    }
    // The root makes the squared residual equal to the pull in objective(). When two neighbouring
    // gains are equal, the edge between them has no effect on h and only this row determines it.
    const double root = std::sqrt(q.stiffness);
    for (int i = 0; i < 2; ++i)
    {
        double row[5] = {};
        row[3 + i] = root;
        accumulate(a, b, row, root * (p.u[i] - q.anchor[i]));
    }
    mirror(a);
    for (int i = 0; i < 5; ++i)
    {
        const double v = i < 3 ? p.g[i] : p.u[i - 3];
        const double lo = i < 3 ? 0.0 : kMinU, hi = i < 3 ? kMaxGain : kMaxU;
        // b[i] points downhill, so its sign tells whether the step would leave the range. Such a
        // parameter gets the equation 1 * x = 0 and the others are solved with it fixed; clamping
        // alone would leave them with a step computed for a move that never happens.
        if ((v <= lo && b[i] < 0.0) || (v >= hi && b[i] > 0.0))
        {
            for (int j = 0; j < 5; ++j)
                a[i][j] = a[j][i] = 0.0;
            a[i][i] = 1.0;
            b[i] = 0.0;
        }
    }
}

// Accepts a step only if it lowers the objective, so the result never costs more than the start. A
// large lambda gives short, cautious steps and a small one nearly full Gauss-Newton steps.
TonestackFit::Params TonestackFit::refine(const Problem& q, Params p) const noexcept
{
    double current = objective(q, p);
    double lambda = 1e-2;
    for (int it = 0; it < kMaxIterations; ++it)
    {
        // Rebuilt in each round, even after a rejected step, since solve() overwrites both arrays.
        double a[5][5] = {}, b[5] = {};
        normalEquations(q, p, a, b);
        // Damping is relative to each diagonal entry, so gains and log edges need no common scale;
        // 1e-9 keeps a zero diagonal solvable.
        for (int i = 0; i < 5; ++i)
            a[i][i] += lambda * a[i][i] + 1e-9;
        if (!solve(a, b))
            break;
        Params next = p;
        for (int i = 0; i < 3; ++i)
            next.g[i] += b[i];
        for (int i = 0; i < 2; ++i)
            next.u[i] += b[3 + i];
        clampParams(next);
        const double c = objective(q, next);
        if (c < current)
        {
            // At a cost of 2.0 an accepted step that gains less than 0.0003 ends the search. A
            // rejected step multiplies lambda by 4 instead; from 0.01, fourteen rejections in a
            // row pass 1e6 and end it.
            const bool converged = current - c < 1e-4 * current + 1e-4;
            p = next;
            current = c;
            lambda = std::max(lambda / 3.0, 1e-7);
            if (converged)
                break;
        }
        else if ((lambda *= 4.0) > 1e6)
            break;
    }
    return p;
}

TonestackFit::Params TonestackFit::coarseStart(const Problem& q) const noexcept
{
    // Unit gains at the neighbour's edges are the fallback, so a usable start exists even if no
    // pair does better.
    Params best{{1.0, 1.0, 1.0}, {q.anchor[0], q.anchor[1]}};
    double bestCost = objective(q, best);
    for (size_t i = 0; i < kCoarse; ++i)
        for (size_t j = i + 1; j < kCoarse; ++j)
        {
            // Gains by linear least squares of relative magnitude errors, phases ignored.
            double a[3][3] = {}, b[3] = {};
            for (size_t k = 0; k < kFreqs; ++k)
            {
                const cd l1 = lpCoarse[i][k], l2 = lpCoarse[j][k];
                // Dividing by the magnitude makes errors relative, so quiet frequencies count like
                // loud ones; the floor avoids a division by zero.
                const double w = 1.0 / (q.magnitude[k] + kFloor);
                const double row[3] = {w * absOf(l1), w * absOf(l2 - l1), w * absOf(1.0 - l2)};
                // The residual at zero gains is -w times the magnitude, so the solution is the
                // gains themselves, not a change to them.
                accumulate(a, b, row, -w * q.magnitude[k]);
            }
            mirror(a);
            for (int d = 0; d < 3; ++d)
                a[d][d] += 1e-9;
            if (!solve(a, b))
                continue;
            Params p{{b[0], b[1], b[2]},
                     {std::log(logSpaced(kCoarseLowHz, kCoarseHighHz, i, kCoarse)),
                      std::log(logSpaced(kCoarseLowHz, kCoarseHighHz, j, kCoarse))}};
            // The linear solution may hold negative gains, which become 0 here. The pair is then
            // ranked by the full objective, which does include phase.
            clampParams(p);
            const double c = objective(q, p);
            if (c < bestCost)
            {
                bestCost = c;
                best = p;
            }
        }
    return best;
}

TonestackFit::Params TonestackFit::toParams(const ThreeBand::Point& p) noexcept
{
    // An edge of 0 Hz has the logarithm minus infinity, which the clamp turns into 20 Hz.
    Params q{{p.low, p.middle, p.high}, {std::log(p.edge1Hz), std::log(p.edge2Hz)}};
    clampParams(q);
    return q;
}

ThreeBand::Point TonestackFit::toPoint(const Params& p) noexcept
{
    return {static_cast<float>(p.g[0]), static_cast<float>(p.g[1]), static_cast<float>(p.g[2]),
            static_cast<float>(std::exp(p.u[0])), static_cast<float>(std::exp(p.u[1]))};
}

void TonestackFit::clampParams(Params& p) noexcept
{
    for (double& g : p.g)
        g = std::clamp(g, 0.0, kMaxGain);
    for (double& u : p.u)
        u = std::clamp(u, kMinU, kMaxU);
    // Crossed edges meet at their geometric mean: 400 and 100 Hz both become 200 Hz, which leaves
    // the middle band empty.
    if (p.u[0] > p.u[1])
        p.u[0] = p.u[1] = 0.5 * (p.u[0] + p.u[1]);
}
