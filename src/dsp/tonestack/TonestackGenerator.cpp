/*
 * Fills a 5 x 5 x 5 knob grid per model, once for the whole program, and turns it into coefficient
 * tables for a given sample rate. The costly fitting happens on the first request for any grid;
 * later tables, at whatever rate, only convert the stored points.
 */
#include "dsp/tonestack/TonestackGenerator.h"

#include "dsp/tonestack/TonestackFit.h"
#include "dsp/tonestack/TonestackModels.h"

namespace
{
using Grids = TonestackGrid[kTonestackTypes];

// Returns a pointer into the constant table, or null when the point has to be fitted.
const ThreeBand::Point* fixedPoint(int type, int b, int m, int t) noexcept
{
    for (const TonestackFixedPoint& f : kTonestackFixed)
        if (f.type == type && f.bass == b && f.middle == m && f.treble == t)
            return &f.point;
    return nullptr;
}

TonestackFit::Target magnitudes(TonestackCircuit& circuit, int b, int m, int t)
{
    // Only bass passes through the taper: index 2 is knob 0.5, which gives a bass fraction of
    // exp(-1.7) = 0.18, while middle and treble stay 0.5.
    circuit.setPots(tonestackBassPot(b / 4.0), m / 4.0, t / 4.0);
    TonestackFit::Target target;
    for (size_t k = 0; k < TonestackFit::kFreqs; ++k)
        target[k] = std::abs(circuit.response(TonestackFit::frequency(k)));
    return target;
}

// Each point starts from its nearest finished neighbour, so the grid stays on one branch of
// the fit and interpolates smoothly.
void generate(int type, const TonestackFit& fit, TonestackGrid& grid)
{
    TonestackCircuit circuit(kTonestackModels[type].parts);
    for (int b = 0; b < 5; ++b)
        for (int m = 0; m < 5; ++m)
            for (int t = 0; t < 5; ++t)
            {
                if (const ThreeBand::Point* given = fixedPoint(type, b, m, t))
                {
                    // A given point also serves as the start of later fits next to it, so it
                    // steers them too.
                    grid[b][m][t] = *given;
                    continue;
                }
                // The loop order guarantees that each neighbour read here is already final;
                // reordering the loops would read unfilled points.
                const ThreeBand::Point start = t > 0   ? grid[b][m][t - 1]
                                               : m > 0 ? grid[b][m - 1][t]
                                               : b > 0 ? grid[b - 1][m][t]
                                                       : ThreeBand::Point{0.5f, 0.5f, 0.5f, 200.0f, 2000.0f};
                grid[b][m][t] = fit.fit(magnitudes(circuit, b, m, t), start);
            }
}

const Grids& allGrids()
{
    static const Grids& grids = []() -> const Grids&
    {
        static Grids g;
        const TonestackFit fit;
        for (int type = 0; type < kTonestackTypes; ++type)
            generate(type, fit, g[type]);
        return g;
    }();
    return grids;
}
} // namespace

const TonestackGrid& tonestackGrid(int type)
{
    // No range check: type must be 0 .. kTonestackTypes - 1.
    return allGrids()[type];
}

void tonestackTableAt(int type, double fs, TonestackTable& table)
{
    const TonestackGrid& grid = tonestackGrid(type);
    for (int b = 0; b < 5; ++b)
        for (int m = 0; m < 5; ++m)
            for (int t = 0; t < 5; ++t)
                ThreeBand::toRow(grid[b][m][t], fs, table[b][m][t]);
}
