/*
 * Sets up an amplifier filter from a spec and runs it over a block in place, alone or in series
 * with others. configure chooses the filter object held in the variant and saves the spec; process
 * reads both to pick its routine, so the two must change together. runSeries collects neighbouring
 * biquads into groups without changing the order of the filters.
 */
#include "fx/amps/AmpFilter.h"

#include "dsp/BiquadSeries.h"

#include <array>

namespace
{
// The filter of type F that `filter` holds, made when it holds another kind; one already there
// keeps its memory.
template <typename F, typename Variant> F& held(Variant& filter) noexcept
{
    F* f = std::get_if<F>(&filter);
    return f ? *f : filter.template emplace<F>();
}
} // namespace

void AmpFilter::configure(const AmpFilterSpec& spec, int oversampling) noexcept
{
    using Kind = AmpFilterSpec::Kind;
    current = spec;
    // The frequency is scaled down instead of passing on a higher sample rate: 8000 Hz at 4 times
    // oversampling is set as 2000 Hz. A factor of zero or less counts as 1.
    const float hz = spec.hz / static_cast<float>(oversampling > 0 ? oversampling : 1);
    switch (spec.kind)
    {
    case Kind::None:
        filter.emplace<std::monostate>();
        break;
    case Kind::HighPass1:
        held<FiltOnePole>(filter).setHPF(hz);
        break;
    case Kind::LowPass1:
        held<FiltOnePole>(filter).setLPF(hz);
        break;
    case Kind::LowPass:
        held<FiltBiQuad>(filter).setLP(spec.gainDb, hz, spec.shape);
        break;
    case Kind::LowShelf:
        held<FiltBiQuad>(filter).setLS(spec.gainDb, hz, spec.shape);
        break;
    case Kind::HighShelf:
        held<FiltBiQuad>(filter).setHS(spec.gainDb, hz, spec.shape);
        break;
    case Kind::Peak:
        held<FiltBiQuad>(filter).setPK(spec.gainDb, hz, spec.shape);
        break;
    case Kind::HighPass:
        held<FiltBiQuad>(filter).setHP(spec.gainDb, hz, spec.shape);
        break;
    }
}

void AmpFilter::process(float* x, unsigned n) noexcept
{
    // With Kind::None the variant matches neither branch and the samples stay as they are.
    if (FiltBiQuad* b = std::get_if<FiltBiQuad>(&filter))
    {
        if (current.perSample)
            b->process(x, x, n);
        else
            b->vDSP_process(x, x, n);
    }
    else if (FiltOnePole* f = std::get_if<FiltOnePole>(&filter))
    {
        // Both directions share one class, so the saved kind has to decide.
        if (current.kind == AmpFilterSpec::Kind::HighPass1)
            f->HPF_Process(x, x, n);
        else
            f->LPF_Process(x, x, n);
    }
}

void AmpFilter::runSeries(std::span<AmpFilter> filters, float* x, unsigned n) noexcept
{
    std::array<FiltBiQuad*, BiquadSeries::kMaxTogether> run{};
    size_t pending = 0;
    const auto flush = [&]() noexcept
    {
        // Can run with nothing pending, in which case the span is empty.
        BiquadSeries::run(std::span(run.data(), pending), x, n);
        pending = 0;
    };
    for (AmpFilter& f : filters)
    {
        // Skipped without a flush, so biquads on either side can still share a group.
        if (f.passesThrough())
            continue;
        if (FiltBiQuad* b = f.blockBiquad())
        {
            // Flushing as soon as the array is full keeps the next write in range.
            run[pending++] = b;
            if (pending == run.size())
                flush();
            continue;
        }
        // The waiting biquads come earlier in the series, so they must run before this filter.
        flush();
        f.process(x, n);
    }
    // Runs the biquads still waiting after the last filter.
    flush();
}
