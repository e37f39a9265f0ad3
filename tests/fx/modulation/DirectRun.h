#pragma once

#include "support/FxTestSupport.h"

#include "dsp/IFxCommon.h"

#include <algorithm>
#include <memory>
#include <vector>

// Effect classes run directly, without the registry's wrapper: every channel of the signal
// goes to one instance, in blocks.
namespace vexa::test
{
// in to a new signal of the same shape, in blocks of `block` frames (separate buffers).
inline Signal runDirect(IFxCommon& fx, const Signal& in, int block = 256)
{
    Signal out = in;
    Signal copy = in;
    const int n = frames(in);
    for (int from = 0; from < n; from += block)
    {
        std::vector<float*> ins, outs;
        for (size_t c = 0; c < in.size(); ++c)
        {
            ins.push_back(copy[c].data() + from);
            outs.push_back(out[c].data() + from);
        }
        IFxCommon::ProcessParam p;
        p.iChannels = static_cast<int>(in.size());
        p.iFrames = std::min(block, n - from);
        p.in = ins.data();
        p.out = outs.data();
        fx.process(p);
    }
    return out;
}

// A switched-on instance at the current library rate, its fades over.
template <class Fx> std::unique_ptr<Fx> switchedOn(int channels = 1)
{
    auto fx = std::make_unique<Fx>();
    fx->powerOn(true);
    runDirect(*fx, silence(channels, 2048));
    return fx;
}

inline std::vector<float> constant(int n, float v)
{
    return std::vector<float>(static_cast<size_t>(n), v);
}
} // namespace vexa::test
