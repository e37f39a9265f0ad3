/*
 * Holds a bank's filter count to its array and runs the filters, whole or from a given one on, as
 * one series.
 */
#include "fx/amps/AmpFilterBank.h"

#include <algorithm>

void AmpFilterBank::configure(std::span<const AmpFilterSpec> specs) noexcept
{
    count = std::min(specs.size(), kMax);
    for (size_t i = 0; i < count; ++i)
        filters[i].configure(specs[i]);
}

void AmpFilterBank::process(float* x, unsigned n) noexcept
{
    processFrom(0, x, n);
}

void AmpFilterBank::processFrom(size_t from, float* x, unsigned n) noexcept
{
    // Without this test, count - from would wrap around for a start past the end.
    if (from < count)
        AmpFilter::runSeries(std::span(filters).subspan(from, count - from), x, n);
}
