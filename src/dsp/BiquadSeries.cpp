/*
 * Passes a block through a list of biquads in place, up to three per pass over the frames. Groups
 * of two or three tick local copies of the filters' state and store the histories at the end,
 * while a lone section uses its own block path. Each group finishes the whole block before the
 * next one starts.
 */
#include "dsp/BiquadSeries.h"

#include <algorithm>

namespace
{
// Each section's recursion in named locals (not an array), so that they stay in registers.
void runTwo(FiltBiQuad& a, FiltBiQuad& b, float* x, unsigned n) noexcept
{
    // The filters must be distinct: one listed twice would run from two copies, and the later
    // store would overwrite the earlier.
    BiquadStep sa = a.blockStep(), sb = b.blockStep();
    for (unsigned i = 0; i < n; ++i)
        x[i] = sb.tick(sa.tick(x[i]));
    a.keepBlockHistory(sa);
    b.keepBlockHistory(sb);
}

void runThree(FiltBiQuad& a, FiltBiQuad& b, FiltBiQuad& c, float* x, unsigned n) noexcept
{
    BiquadStep sa = a.blockStep(), sb = b.blockStep(), sc = c.blockStep();
    for (unsigned i = 0; i < n; ++i)
        x[i] = sc.tick(sb.tick(sa.tick(x[i])));
    a.keepBlockHistory(sa);
    b.keepBlockHistory(sb);
    c.keepBlockHistory(sc);
}
} // namespace

namespace BiquadSeries
{
void run(std::span<FiltBiQuad* const> sections, float* x, unsigned n) noexcept
{
    for (size_t first = 0; first < sections.size();)
    {
        // Seven sections go as 3, 3 and 1.
        const size_t k = std::min(kMaxTogether, sections.size() - first);
        FiltBiQuad* const* group = sections.data() + first;
        if (k == 3)
            runThree(*group[0], *group[1], *group[2], x, n);
        else if (k == 2)
            runTwo(*group[0], *group[1], x, n);
        else
            group[0]->vDSP_process(x, x, n);
        first += k;
    }
}
} // namespace BiquadSeries
