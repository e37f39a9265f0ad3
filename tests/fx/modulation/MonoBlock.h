#pragma once

#include "dsp/IFxCommon.h"

#include <vector>

// One block of a mono effect instance, as the multi-channel wrapper runs it: out of place
// unless `in` and `out` are the same vector.
inline void runMonoBlock(IFxCommon& fx, const std::vector<float>& in, std::vector<float>& out)
{
    float* ins[] = {const_cast<float*>(in.data())};
    float* outs[] = {out.data()};
    IFxCommon::ProcessParam p;
    p.iChannels = 1;
    p.iFrames = static_cast<int>(in.size());
    p.in = ins;
    p.out = outs;
    fx.process(p);
}
