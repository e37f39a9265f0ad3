#pragma once

#include "dsp/FxCommon.h"
#include "dsp/LibCommon.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

// Drives an effect class directly: at `rate`, switched on with its fade-in run over silence.
namespace reverbtest
{
inline void start(FxCommon& fx, float rate)
{
    LibCommon::sampleRate = rate;
    fx.setSampleRate(rate);
    fx.fxOnSampleRateChanged();
    fx.powerOn(true);
    std::vector<float> zeros(128, 0.0f), out(128);
    float* in[2] = {zeros.data(), zeros.data()};
    float* o[2] = {out.data(), out.data()};
    for (int block = 0; block < 16; ++block)
        fx.process({1, 128, in, o, in});
    fx.reset();
}

// Channels of x through fx in blocks of `block` frames (not in place).
inline std::vector<std::vector<float>> run(IFxCommon& fx, const std::vector<std::vector<float>>& x, int block)
{
    const int channels = static_cast<int>(x.size());
    const int n = static_cast<int>(x[0].size());
    std::vector<std::vector<float>> y(x.size(), std::vector<float>(static_cast<size_t>(n)));
    for (int done = 0; done < n; done += block)
    {
        const int m = std::min(block, n - done);
        std::vector<std::vector<float>> in(x.size());
        float* ip[4] = {};
        float* op[4] = {};
        for (int c = 0; c < channels; ++c)
        {
            in[static_cast<size_t>(c)].assign(x[static_cast<size_t>(c)].begin() + done,
                                              x[static_cast<size_t>(c)].begin() + done + m);
            ip[c] = in[static_cast<size_t>(c)].data();
            op[c] = y[static_cast<size_t>(c)].data() + done;
        }
        fx.process({channels, m, ip, op, ip});
    }
    return y;
}

// The largest difference of a from b over the peak of b, all channels together (a and b of one
// shape).
inline double largestDifferenceOfPeak(const std::vector<std::vector<float>>& a,
                                      const std::vector<std::vector<float>>& b)
{
    double peak = 0.0, difference = 0.0;
    for (size_t c = 0; c < b.size(); ++c)
        for (size_t i = 0; i < b[c].size(); ++i)
        {
            peak = std::max(peak, std::fabs(static_cast<double>(b[c][i])));
            difference = std::max(difference, std::fabs(static_cast<double>(a[c][i]) - b[c][i]));
        }
    return difference / peak;
}

// |H| of b0..a2 at f Hz.
inline double magnitude(double b0, double b1, double b2, double a1, double a2, double f, double rate)
{
    const std::complex<double> z = std::polar(1.0, -2.0 * 3.14159265358979 * f / rate);
    return std::abs((b0 + b1 * z + b2 * z * z) / (1.0 + a1 * z + a2 * z * z));
}
} // namespace reverbtest
