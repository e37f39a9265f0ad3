/*
 * Splits a signal into three bands with two one-pole low-passes and sums them under separate
 * gains. Points hold frequencies, so their tables must be converted again after a rate change.
 * process works on whole blocks; step lends copies of the filter states to a per-sample loop, and
 * keep must follow or the filters resume from stale states.
 */
#include "dsp/ThreeBand.h"

#include "dsp/BlockChunks.h"
#include "dsp/FiltOnePole.h"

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
    // The comparisons send NaN to 0 before the cast to int, which would be undefined for it. Knob
    // 0.6 gives 2.4, so index 2 and fraction 0.4.
    const float k = knob > 0.0f ? (knob < 1.0f ? knob : 1.0f) : 0.0f;
    const int index = static_cast<int>(k * 4.0f);
    return {index, k * 4.0f - static_cast<float>(index)};
}

Step step(const FiltOnePole& lowFilter, const FiltOnePole& highFilter, float gLow, float gMid,
          float gHigh) noexcept
{
    return {lowFilter.getB0(),
            lowFilter.getA1(),
            lowFilter.getState(),
            highFilter.getB0(),
            highFilter.getA1(),
            highFilter.getState(),
            gLow,
            gMid,
            gHigh};
}

void keep(FiltOnePole& lowFilter, FiltOnePole& highFilter, const Step& s) noexcept
{
    lowFilter.setSmoothState(s.yLow);
    highFilter.setSmoothState(s.yHigh);
}

void process(FiltOnePole& lowFilter, FiltOnePole& highFilter, const float* in, float* out, unsigned n,
             float gLow, float gMid, float gHigh) noexcept
{
    float low[BlockChunks::kFrames];
    float high[BlockChunks::kFrames];
    const auto piece = [&](unsigned done, unsigned m) noexcept
    {
        const float* x = in + done;
        float* y = out + done;
        // Both filters read the whole piece before y is written, and the loop below reads x[i]
        // before it stores y[i]; in-place use depends on both.
        FiltOnePole::processPair(lowFilter, highFilter, x, low, high, m);
        for (unsigned i = 0; i < m; ++i)
        {
            const float mid = high[i] - low[i];
            const float top = x[i] - high[i];
            y[i] = (low[i] * gLow + mid * gMid) + top * gHigh;
        }
    };
    BlockChunks::forEach(n, piece);
}
} // namespace ThreeBand
