#include "dsp/ThreeBand.h"

#include "dsp/BlockChunks.h"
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

void process(FiltOnePole& lowFilter, FiltOnePole& highFilter, const float* in, float* out, unsigned n,
             float gLow, float gMid, float gHigh) noexcept
{
    float low[BlockChunks::kFrames];
    float mid[BlockChunks::kFrames];
    float high[BlockChunks::kFrames];
    const auto piece = [&](unsigned done, unsigned m) noexcept
    {
        const float* x = in + done;
        float* y = out + done;
        const auto len = static_cast<vDSP_Length>(m);
        lowFilter.process(x, low, m);
        highFilter.process(x, high, m);
        vDSP_vsub(low, 1, high, 1, mid, 1, len); // mid = high-filtered - low
        vDSP_vsub(high, 1, x, 1, high, 1, len);  // high = in - high-filtered
        vDSP_vsmul(low, 1, &gLow, low, 1, len);
        vDSP_vsmul(mid, 1, &gMid, mid, 1, len);
        vDSP_vsmul(high, 1, &gHigh, high, 1, len);
        vDSP_vadd(low, 1, mid, 1, y, 1, len);
        vDSP_vadd(y, 1, high, 1, y, 1, len);
    };
    BlockChunks::forEach(n, piece);
}
} // namespace ThreeBand
