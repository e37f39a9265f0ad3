#include "fx/time/reverb/AmbientPhaser.h"

#include "dsp/LibCommon.h"
#include "fx/time/reverb/ReverbLine.h"

#include <cmath>

void AmbientPhaser::clear() noexcept
{
    for (Stage& s : stages)
        s = Stage{};
}

void AmbientPhaser::process(float* x, int n) noexcept
{
    const float fs = LibCommon::sampleRate;
    const float omega = 2.0f * LibCommon::pi * rate / fs;
    for (int i = 0; i < n; ++i)
    {
        const float b = 0.5f * std::sin(omega * static_cast<float>(k)) + 0.5f;
        k = static_cast<float>(k + 1) * rate >= fs ? 0 : k + 1;
        const double a = centre + depth * b;
        float v = x[i] + feedback * last;
        for (Stage& s : stages)
        {
            const double y = a * v + s.in - a * s.out;
            s.in = v;
            v = ReverbLine::flushed(static_cast<float>(y));
            s.out = v;
        }
        last = v;
        x[i] = v;
    }
}
