#pragma once

#include "fx/FxFamilyTest.h"

#include "dsp/IFxCommon.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace vexa::test
{
// Runs one mono effect instance directly, in blocks: `in` to a separate output, or in place.
inline std::vector<float> runMono(IFxCommon& fx, std::vector<float> in, int block, bool inPlace = false)
{
    std::vector<float> out(in.size(), 0.0f);
    for (size_t from = 0; from < in.size(); from += static_cast<size_t>(block))
    {
        const int n = static_cast<int>(std::min(in.size() - from, static_cast<size_t>(block)));
        float* input = in.data() + from;
        float* output = inPlace ? input : out.data() + from;
        IFxCommon::ProcessParam p;
        p.iChannels = 1;
        p.iFrames = n;
        p.in = &input;
        p.out = &output;
        p.sideChain = &input;
        fx.process(p);
    }
    return inPlace ? in : out;
}

// An instance switched on, its fades over (silence through it).
inline void switchOn(IFxCommon& fx, int block = 256)
{
    fx.powerOn(true);
    runMono(fx, std::vector<float>(static_cast<size_t>(4 * block), 0.0f), block);
}

inline float peakOf(const std::vector<float>& x, size_t from = 0)
{
    float p = 0.0f;
    for (size_t i = from; i < x.size(); ++i)
        p = std::max(p, std::fabs(x[i]));
    return p;
}
} // namespace vexa::test
