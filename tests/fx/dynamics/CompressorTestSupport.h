#pragma once

#include "dsp/IFxCommon.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Helpers of the compressor tests, which drive one effect instance directly on channel 0.
namespace vexa::test
{
// Channel 0 of x through the effect in blocks of 128, in place; returns the output.
inline std::vector<float> runDirect(IFxCommon& fx, std::vector<float> x)
{
    for (size_t done = 0; done < x.size(); done += 128)
    {
        float* ip = x.data() + done;
        IFxCommon::ProcessParam p{1, static_cast<int>(std::min<size_t>(128, x.size() - done)), &ip, &ip,
                                  nullptr};
        fx.process(p);
    }
    return x;
}

// 1 - exp(-1 / (seconds x rate)): the coefficient of a detector time.
inline double timeCoeff(double seconds, double rate = 48000.0)
{
    return 1.0 - std::exp(-1.0 / (seconds * rate));
}
} // namespace vexa::test
