#include "fx/amps/AmpFilter.h"

void AmpFilter::configure(const AmpFilterSpec& spec, int oversampling) noexcept
{
    using Kind = AmpFilterSpec::Kind;
    current = spec;
    const float hz = spec.hz / static_cast<float>(oversampling > 0 ? oversampling : 1);
    if (spec.kind == Kind::None)
    {
        filter.emplace<std::monostate>();
        return;
    }
    if (spec.kind == Kind::HighPass1 || spec.kind == Kind::LowPass1)
    {
        FiltOnePole* f = std::get_if<FiltOnePole>(&filter);
        f = f ? f : &filter.emplace<FiltOnePole>();
        if (spec.kind == Kind::HighPass1)
            f->setHPF(hz);
        else
            f->setLPF(hz);
        return;
    }
    FiltBiQuad* b = std::get_if<FiltBiQuad>(&filter);
    b = b ? b : &filter.emplace<FiltBiQuad>();
    switch (spec.kind)
    {
    case Kind::LowPass:
        b->setLP(spec.gainDb, hz, spec.shape);
        break;
    case Kind::LowShelf:
        b->setLS(spec.gainDb, hz, spec.shape);
        break;
    case Kind::HighShelf:
        b->setHS(spec.gainDb, hz, spec.shape);
        break;
    default:
        b->setPK(spec.gainDb, hz, spec.shape);
        break;
    }
}

void AmpFilter::process(float* x, unsigned n) noexcept
{
    if (FiltBiQuad* b = std::get_if<FiltBiQuad>(&filter))
        b->vDSP_process(x, x, n);
    else if (FiltOnePole* f = std::get_if<FiltOnePole>(&filter))
    {
        if (current.kind == AmpFilterSpec::Kind::HighPass1)
            f->HPF_Process(x, x, n);
        else
            f->LPF_Process(x, x, n);
    }
}
