#pragma once

// The three-band split shared by GainKnob and Tonestack: two one-pole low-passes at edge 1 and
// edge 2 split the signal into low, middle (between the edges) and high bands, each with a gain.
// With all gains 1 the bands sum to the input.

class FiltOnePole;

namespace ThreeBand
{
// One grid point of a knob or tone-stack table in rate-free form.
struct Point
{
    float low, middle, high; // linear band gains
    float edge1Hz, edge2Hz;  // cut-off frequencies of the low and the high filter
};

// One-pole low-pass coefficient v = 1 - exp(-2 pi fc / fs) (double, rounded to float).
float coefficient(double fcHz, double fs) noexcept;

// A table row {low, middle, high, v1, v2} of `p` at the sample rate fs.
void toRow(const Point& p, double fs, float (&row)[5]) noexcept;

// A five-row knob table (positions 0, 0.25, 0.5, 0.75, 1) at the sample rate fs.
void toTable(const Point (&points)[5], double fs, float (&table)[5][5]) noexcept;

// Linear interpolation at a grid position 4 * knob: index and fraction. The knob is clamped to
// 0..1 (NaN counts as 0); at 1 the index is 4 and the fraction 0, so no row beyond 4 is read.
struct GridPos
{
    int index;
    float fraction;
};
GridPos gridPos(float knob) noexcept;

// process() one sample at a time, for a loop that makes its input as it goes: copied out of the
// filters, ticked, then kept again, it gives process()'s bits.
struct Step
{
    float lowB0, lowA1, yLow, highB0, highA1, yHigh, gLow, gMid, gHigh;
    float tick(float x) noexcept
    {
        yLow = lowB0 * x - lowA1 * yLow;
        yHigh = highB0 * x - highA1 * yHigh;
        const float mid = yHigh - yLow;
        const float top = x - yHigh;
        return (yLow * gLow + mid * gMid) + top * gHigh;
    }
};
Step step(const FiltOnePole& lowFilter, const FiltOnePole& highFilter, float gLow, float gMid,
          float gHigh) noexcept;
void keep(FiltOnePole& lowFilter, FiltOnePole& highFilter, const Step& s) noexcept;

// One block: low = lowFilter(in), hi = highFilter(in), mid = hi - low, high = in - hi, then
// out = (low * gLow + mid * gMid) + high * gHigh; out may equal in. Runs in pieces through
// scratch on the stack: real-time safe for any n.
void process(FiltOnePole& lowFilter, FiltOnePole& highFilter, const float* in, float* out, unsigned n,
             float gLow, float gMid, float gHigh) noexcept;
} // namespace ThreeBand
