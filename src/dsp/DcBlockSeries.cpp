/*
 * Runs a DC blocker with a gain, and the biquads beside it, over a block in place. Both entry
 * points split the section list in two: the part next to the blocker shares its pass in
 * runGroup(), and the rest goes to BiquadSeries. runGroup() picks a branch by section count,
 * runPass() does the per-sample work on local state, and the histories are stored once the pass
 * ends.
 */
#include "dsp/DcBlockSeries.h"

#include "dsp/BiquadSeries.h"

#include <algorithm>

namespace
{
using DcStep = FiltOnePole::DCBlockStep;

// The blocker and the gain first or last, the sections in their order, one sample at a time.
template <bool BlockerFirst, class... Steps>
void runPass(DcStep& d, float gain, float* x, unsigned n, Steps&... s) noexcept
{
    for (unsigned i = 0; i < n; ++i)
    {
        float v = x[i];
        if constexpr (BlockerFirst)
            v = d.tick(v) * gain;
        ((v = s.tick(v)), ...);
        // The comma fold above ticks the sections left to right, so here v has already been
        // through the whole group.
        if constexpr (!BlockerFirst)
            v = d.tick(v) * gain;
        x[i] = v;
    }
}

// Each recursion in named locals (not an array), so that they stay in registers; at most
// BiquadSeries::kMaxTogether sections.
template <bool BlockerFirst>
void runGroup(FiltOnePole& dc, float gain, std::span<FiltBiQuad* const> g, float* x, unsigned n) noexcept
{
    // Callers must cap the group at three sections: a larger one would reach the last branch,
    // which runs the blocker alone.
    DcStep d = dc.dcBlockStep();
    if (g.size() == 3)
    {
        BiquadStep a = g[0]->blockStep(), b = g[1]->blockStep(), c = g[2]->blockStep();
        runPass<BlockerFirst>(d, gain, x, n, a, b, c);
        g[0]->keepBlockHistory(a);
        g[1]->keepBlockHistory(b);
        g[2]->keepBlockHistory(c);
    }
    else if (g.size() == 2)
    {
        BiquadStep a = g[0]->blockStep(), b = g[1]->blockStep();
        runPass<BlockerFirst>(d, gain, x, n, a, b);
        g[0]->keepBlockHistory(a);
        g[1]->keepBlockHistory(b);
    }
    else if (g.size() == 1)
    {
        BiquadStep a = g[0]->blockStep();
        runPass<BlockerFirst>(d, gain, x, n, a);
        g[0]->keepBlockHistory(a);
    }
    else
        runPass<BlockerFirst>(d, gain, x, n);
    dc.keepDCBlock(d);
}
} // namespace

namespace DcBlockSeries
{
void run(FiltOnePole& dc, float gain, std::span<FiltBiQuad* const> sections, float* x, unsigned n) noexcept
{
    const size_t k = std::min(BiquadSeries::kMaxTogether, sections.size());
    // With five sections, the first three run here behind the blocker and the other two follow
    // below.
    runGroup<true>(dc, gain, sections.first(k), x, n);
    BiquadSeries::run(sections.subspan(k), x, n);
}

void runThenBlock(std::span<FiltBiQuad* const> sections, FiltOnePole& dc, float* x, unsigned n) noexcept
{
    const size_t k = std::min(BiquadSeries::kMaxTogether, sections.size());
    // The leading sections must finish the block first, since the later ones filter their output:
    // of five, two run here and three with the blocker.
    BiquadSeries::run(sections.first(sections.size() - k), x, n);
    runGroup<false>(dc, 1.0f, sections.last(k), x, n);
}
} // namespace DcBlockSeries
