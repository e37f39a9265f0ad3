#pragma once

#include "dsp/FiltAliasingTables.h"
#include "dsp/LibCommon.h"
#include "dsp/convolution/DirectFir.h"

// Anti-alias low-pass FIR at the oversampled rate, for 2x and 3x oversampling at the supported
// base rates (table chosen by exact comparison with LibCommon::sampleRate). Owners call
// setUpSampleFactor after construction and from their onSampleRateChanged (not the audio thread:
// the first use of a table designs it); vDSP_firProcess runs on the audio thread.
class FiltAliasing : public LibCommon
{
public:
    FiltAliasing();

    // 44.1, 48, 88.2 and 96 kHz: factor 2 or 3 selects that table; other factors change nothing.
    // 32 and 22.05 kHz: always the 2x table, factor 2. Other rates: nothing changes. A new table
    // clears the history.
    void setUpSampleFactor(int factor);

    // Filters n samples at the oversampled rate, a block or a piece of one of any length;
    // out == in allowed. The history carries on between calls; nothing is allocated. With no
    // table selected (never at a supported rate) the signal passes unchanged.
    void vDSP_firProcess(const float* in, float* out, unsigned n) noexcept;

    // What vDSP_firProcess followed by AudioUpDn::dnSample gives, the same bits, computing only the
    // kept outputs: out[j] = filtered[j by + by - 1] for j < n / by, n a multiple of by
    // (1 .. DirectFir::kMaxDecimation). out == in allowed.
    void vDSP_firDecimate(const float* in, float* out, unsigned n, unsigned by) noexcept;

    // The factor of the selected table (0 when none): owners oversample by this, which may
    // differ from the factor asked for at 32 and 22.05 kHz.
    int getFactor() const noexcept { return factor; }
    int getTaps() const noexcept { return taps; }
    const float* getTable() const noexcept { return table; }

private:
    void select(int newFactor, FiltAliasingTables::Table t);

    const float* table = nullptr;
    DirectFir history; // sized at construction for the longest table
    int factor = 0;
    int taps = 0;
};
