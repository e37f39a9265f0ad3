#include "dsp/ThreeBand.h"

#include "dsp/FiltOnePole.h"
#include "platform/VectorDSP.h"

#include <cmath>
#include <numbers>

namespace ThreeBand
{
float coefficient(double fcHz, double fs) noexcept
{
    return static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * fcHz / fs));
}

void toRow(const Point& p, double fs, float (&row)[5]) noexcept
{
    row[0] = p.low;
    row[1] = p.middle;
    row[2] = p.high;
    row[3] = coefficient(p.edge1Hz, fs);
    row[4] = coefficient(p.edge2Hz, fs);
}

void toTable(const Point (&points)[5], double fs, float (&table)[5][5]) noexcept
{
    for (int r = 0; r < 5; ++r)
        toRow(points[r], fs, table[r]);
}

GridPos gridPos(float knob) noexcept
{
    const float k = knob > 0.0f ? (knob < 1.0f ? knob : 1.0f) : 0.0f;
    const int index = static_cast<int>(k * 4.0f);
    return {index, k * 4.0f - static_cast<float>(index)};
}

void process(FiltOnePole& lowFilter, FiltOnePole& highFilter, const float* in, float* out, float* low,
             float* mid, float* high, unsigned n, float gLow, float gMid, float gHigh) noexcept
{
    if (n == 0)
        return;
    const auto len = static_cast<vDSP_Length>(n);
    lowFilter.process(in, low, n);
    highFilter.process(in, high, n);
    vDSP_vsub(low, 1, high, 1, mid, 1, len); // mid = high-filtered - low
    vDSP_vsub(high, 1, in, 1, high, 1, len); // high = in - high-filtered
    vDSP_vsmul(low, 1, &gLow, low, 1, len);
    vDSP_vsmul(mid, 1, &gMid, mid, 1, len);
    vDSP_vsmul(high, 1, &gHigh, high, 1, len);
    vDSP_vadd(low, 1, mid, 1, out, 1, len);
    vDSP_vadd(out, 1, high, 1, out, 1, len);
}
} // namespace ThreeBand
