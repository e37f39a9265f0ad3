#pragma once

// Anti-alias low-pass FIR tables of the oversampled stages, one per supported base rate and
// factor. The 44.1 kHz tables are literal; the others are designed on first use (FirDesign,
// least squares, linear phase) from their tap count, DC gain and -3 dB / -40 dB points.
// First use takes a few milliseconds: call from construction or sample-rate handling, never from
// the audio thread's processing.
namespace FiltAliasingTables
{
struct Table
{
    const float* coeffs; // coefficient 0 multiplies the newest sample; null when there is no table
    int taps;
};

struct Spec
{
    float rate; // base sample rate, Hz
    int factor;
    int taps;
    double dcGain;
    double f3;  // -3 dB point relative to DC, Hz
    double f40; // -40 dB point relative to DC, Hz
};

inline constexpr int kTableCount = 10;
// Every table's design figures; the first two rows are the literal 44.1 kHz tables.
extern const Spec specs[kTableCount];

// The table for an exact base rate and factor 2 or 3, else {nullptr, 0}.
Table find(float rate, int factor);
} // namespace FiltAliasingTables
