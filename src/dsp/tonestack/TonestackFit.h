#pragma once

#include "dsp/ThreeBand.h"

#include <array>
#include <complex>
#include <cstddef>

// Reduces a magnitude response to the three-band form (two one-pole edges plus low, middle and
// high gains): least squares of the level difference in dB on a log-frequency grid from 100 Hz
// to 10 kHz, by Levenberg-Marquardt from a warm start (the neighbouring grid point) and, when
// that fits poorly, from the best point of a coarse edge grid. A weak pull of the edges towards
// the neighbour's keeps them from wandering where they hardly matter (a flat response), so the
// grid interpolates smoothly. Analogue one-pole responses: the result is rate-free.
// Deterministic; used only by the table generator.
class TonestackFit
{
public:
    static constexpr size_t kFreqs = 20;
    using Target = std::array<double, kFreqs>; // |H| at frequency(k)

    TonestackFit() noexcept;

    static double frequency(size_t k) noexcept;

    ThreeBand::Point fit(const Target& magnitude, const ThreeBand::Point& neighbour) const noexcept;

    // Sum of squared dB differences of `p` from `magnitude`.
    double cost(const Target& magnitude, const ThreeBand::Point& p) const noexcept;

private:
    struct Params
    {
        double g[3]; // low, middle, high
        double u[2]; // ln of the edges in Hz
    };
    struct Problem
    {
        Target magnitude;
        std::array<double, kFreqs> level; // ln(|H|^2 + floor^2)
        double anchor[2];                 // the neighbour's ln edges
        double stiffness;                 // weight of the pull towards them
    };
    static constexpr size_t kCoarse = 8;

    Problem problem(const Target& magnitude, const ThreeBand::Point& neighbour,
                    double stiffness) const noexcept;
    double objective(const Problem& q, const Params& p) const noexcept;
    // Normal equations J'J and -J'e of the objective at p; parameters held on a bound are frozen.
    void normalEquations(const Problem& q, const Params& p, double (&a)[5][5], double (&b)[5]) const noexcept;
    Params refine(const Problem& q, Params p) const noexcept;
    Params coarseStart(const Problem& q) const noexcept;
    static Params toParams(const ThreeBand::Point& p) noexcept;
    static ThreeBand::Point toPoint(const Params& p) noexcept;
    static void clampParams(Params& p) noexcept;

    std::array<double, kFreqs> omega{};                                       // rad/s
    std::array<std::array<std::complex<double>, kFreqs>, kCoarse> lpCoarse{}; // at the coarse edges
};
