#include "dsp/DcBlockSeries.h"

#include "dsp/BiquadSeries.h"

#include <algorithm>

namespace
{
using DcStep = FiltOnePole::DCBlockStep;

// Each recursion in named locals (not an array), so that they stay in registers.
void runNone(DcStep& d, float gain, float* x, unsigned n) noexcept
{
    for (unsigned i = 0; i < n; ++i)
        x[i] = d.tick(x[i]) * gain;
}

void runOne(DcStep& d, float gain, FiltBiQuad& a, float* x, unsigned n) noexcept
{
    BiquadStep sa = a.blockStep();
    for (unsigned i = 0; i < n; ++i)
        x[i] = sa.tick(d.tick(x[i]) * gain);
    a.keepBlockHistory(sa);
}

void runTwo(DcStep& d, float gain, FiltBiQuad& a, FiltBiQuad& b, float* x, unsigned n) noexcept
{
    BiquadStep sa = a.blockStep(), sb = b.blockStep();
    for (unsigned i = 0; i < n; ++i)
        x[i] = sb.tick(sa.tick(d.tick(x[i]) * gain));
    a.keepBlockHistory(sa);
    b.keepBlockHistory(sb);
}

void runThree(DcStep& d, float gain, FiltBiQuad& a, FiltBiQuad& b, FiltBiQuad& c, float* x,
              unsigned n) noexcept
{
    BiquadStep sa = a.blockStep(), sb = b.blockStep(), sc = c.blockStep();
    for (unsigned i = 0; i < n; ++i)
        x[i] = sc.tick(sb.tick(sa.tick(d.tick(x[i]) * gain)));
    a.keepBlockHistory(sa);
    b.keepBlockHistory(sb);
    c.keepBlockHistory(sc);
}
} // namespace

namespace DcBlockSeries
{
void run(FiltOnePole& dc, float gain, std::span<FiltBiQuad* const> sections, float* x, unsigned n) noexcept
{
    const size_t k = std::min(BiquadSeries::kMaxTogether, sections.size());
    DcStep d = dc.dcBlockStep();
    if (k == 3)
        runThree(d, gain, *sections[0], *sections[1], *sections[2], x, n);
    else if (k == 2)
        runTwo(d, gain, *sections[0], *sections[1], x, n);
    else if (k == 1)
        runOne(d, gain, *sections[0], x, n);
    else
        runNone(d, gain, x, n);
    dc.keepDCBlock(d);
    BiquadSeries::run(sections.subspan(k), x, n);
}
} // namespace DcBlockSeries
