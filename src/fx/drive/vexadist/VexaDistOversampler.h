#pragma once

#include "dsp/FiltAliasing.h"

#include <algorithm>

// The twofold oversampling of the custom-pedal clippers, which look at a whole piece before
// they shape it: sample-and-hold upsampling with the anti-alias FIR before the clipper, the FIR
// after it, and decimation that keeps sample 2k + 1, both FIRs in polyphase form at the base
// rate (the same arithmetic as OversampledShaper's two-FIR form, so the same bits). Its FIRs
// keep more sums in flight than that shaper's, so that a piece's outputs do not wait on one
// another.
//
// All memory is inside the object; blocks of any length run in pieces of kPiece. The FIR
// histories carry over from block to block and are cleared when the table changes. prepare() on
// the rate path, processPairs() on the audio thread.
class VexaDistOversampler
{
public:
    static constexpr int kMaxTaps = 48;     // the longest factor-2 table (96 kHz)
    static constexpr unsigned kPiece = 256; // base samples shaped at once

    // Takes the factor-2 table of the current rate (at a rate without one the table stays) and
    // clears the histories. Not the audio thread: the first use of a table designs it.
    void prepare();
    void clear() noexcept;

    // x: n samples at the base rate, in place. shapePair(float* first, float* second, unsigned m)
    // shapes in place the first and the second oversampled samples of m pairs (m <= kPiece).
    template <class ShapePair> void processPairs(float* x, unsigned n, const ShapePair& shapePair) noexcept
    {
        for (unsigned done = 0; done < n; done += kPiece)
        {
            const unsigned m = std::min(kPiece, n - done);
            upsample(x + done, m);
            shapePair(even + kHistory, odd + kHistory, m);
            downsample(x + done, m);
        }
    }

    int taps() const noexcept { return filter.getTaps(); }

private:
    static constexpr int kHistory = kMaxTaps / 2;

    void upsample(const float* x, unsigned m) noexcept;
    void downsample(float* out, unsigned m) noexcept;
    static void roll(float* buffer, unsigned m) noexcept;

    FiltAliasing filter; // chooses the table
    int half = 1;        // polyphase length: ceil(taps / 2)
    // Coefficient i of each polyphase filter multiplies the base-rate sample i steps back.
    float upEven[kHistory + 1] = {1.0f}; // h[2i] + h[2i - 1]: the first sample of a pair
    float upOdd[kHistory] = {1.0f};      // h[2i] + h[2i + 1]: the second one
    float downOdd[kHistory] = {1.0f};    // h[2i]: applied to the shaped second samples
    float downEven[kHistory] = {0.0f};   // h[2i + 1]: applied to the shaped first samples
    // Base-rate input, then the shaped first and second samples of each pair, each after
    // kHistory samples of history.
    float input[kHistory + kPiece] = {};
    float even[kHistory + kPiece] = {};
    float odd[kHistory + kPiece] = {};
};
