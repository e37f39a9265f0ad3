#include "fx/modulation/VoicingEqualiser.h"

void VoicingEqualiser::design() noexcept
{
    for (auto& f : filters)
    {
        f[0].setHP(0.0f, 80.0f, 1.24f);
        f[1].setPK(-4.05f, 251.0f, 1.0f);
        f[2].setPK(1.92f, 774.0f, 0.38f);
        f[3].setPK(-2.69f, 1600.0f, 1.0f);
    }
}

namespace
{
using Stages = std::array<BiquadStep, 4>;

Stages stepsOf(const std::array<FiltBiQuad, 4>& filters) noexcept
{
    return {filters[0].blockStep(), filters[1].blockStep(), filters[2].blockStep(), filters[3].blockStep()};
}

void keep(std::array<FiltBiQuad, 4>& filters, const Stages& steps) noexcept
{
    for (size_t k = 0; k < 4; ++k)
        filters[k].keepBlockHistory(steps[k]);
}

// The stages of a sample one after the other; successive samples overlap in the pipeline.
float tick(Stages& s, float x) noexcept
{
    return s[3].tick(s[2].tick(s[1].tick(s[0].tick(x))));
}
} // namespace

void VoicingEqualiser::process(int channel, float* x, int n) noexcept
{
    auto& f = filters[static_cast<size_t>(channel)];
    Stages s = stepsOf(f);
    for (int i = 0; i < n; ++i)
        x[i] = tick(s, x[i]);
    keep(f, s);
}

void VoicingEqualiser::processBoth(float* left, float* right, int n) noexcept
{
    Stages l = stepsOf(filters[0]), r = stepsOf(filters[1]);
    for (int i = 0; i < n; ++i)
    {
        left[i] = tick(l, left[i]);
        right[i] = tick(r, right[i]);
    }
    keep(filters[0], l);
    keep(filters[1], r);
}
