#pragma once

#include "dsp/FiltAliasing.h"

#include <algorithm>

// Twofold oversampling around a static shaper: sample-and-hold upsampling, an optional
// anti-alias FIR before the shaper, the FIR after it, and decimation that keeps sample 2k + 1.
// The FIRs are the FiltAliasing tables of the current rate, run in polyphase form at the base
// rate: the held pairs make the FIR before the shaper two short filters (one per phase of the
// pair), and of the FIR after it only the kept phase is computed. Without the FIR before, both
// phases are equal and the whole chain is the shaper followed by one FIR of half the taps.
// Results equal the direct form up to float rounding.
//
// All memory is inside the object; blocks of any length run in pieces of kChunk. As with
// FiltAliasing, the FIR histories carry over from block to block, whatever their lengths, and
// are cleared when the table changes. prepare() on the rate path, process() on the audio thread.
class OversampledShaper
{
public:
    enum class Fir
    {
        AfterOnly,
        BeforeAndAfter
    };
    static constexpr int kMaxTaps = 48; // the longest factor-2 table (96 kHz)

    explicit OversampledShaper(Fir fir) noexcept : firBefore(fir == Fir::BeforeAndAfter) {}

    // Takes the factor-2 table of the current rate (at a rate without one the table stays) and
    // clears the histories. Not the audio thread: the first use of a table designs it.
    void prepare();
    void clear() noexcept;

    // x: n samples at the base rate, in place. shape(float* data, unsigned count) shapes samples
    // at the oversampled rate in place.
    template <class Shape> void process(float* x, unsigned n, const Shape& shape) noexcept
    {
        for (unsigned done = 0; done < n; done += kChunk)
        {
            const unsigned m = std::min(kChunk, n - done);
            if (firBefore)
            {
                upsample(x + done, m);
                shape(even + kHistory, m);
                shape(odd + kHistory, m);
            }
            else
            {
                std::copy(x + done, x + done + m, odd + kHistory);
                shape(odd + kHistory, m);
            }
            downsample(x + done, m);
        }
    }

    // As process() (constructed with Fir::BeforeAndAfter), for shapers that look at a whole piece before
    // they shape it: shapePair(float* first, float* second, unsigned m) shapes in place the first
    // and the second oversampled samples of m pairs (a piece of at most kChunk base samples).
    template <class ShapePair> void processPairs(float* x, unsigned n, const ShapePair& shapePair) noexcept
    {
        for (unsigned done = 0; done < n; done += kChunk)
        {
            const unsigned m = std::min(kChunk, n - done);
            upsample(x + done, m);
            shapePair(even + kHistory, odd + kHistory, m);
            downsample(x + done, m);
        }
    }

    // processPairs() of one piece in steps, for callers that write the piece's m <= kPiece base
    // samples straight to pieceInput() and run two shapers' steps side by side: upsamplePiece(m),
    // shapePiece(m, shapePair), downsamplePiece(out, m). Outputs as processPairs() gives them.
    float* pieceInput() noexcept { return input + kHistory; }
    void upsamplePiece(unsigned m) noexcept;
    template <class ShapePair> void shapePiece(unsigned m, const ShapePair& shapePair) noexcept
    {
        shapePair(even + kHistory, odd + kHistory, m);
    }
    void downsamplePiece(float* out, unsigned m) noexcept { downsample(out, m); }

    int taps() const noexcept { return filter.getTaps(); }

    // The polyphase filters, for loops that keep the histories themselves: coefficient i of each
    // multiplies the base-rate sample i steps back; upEven has half + 1 of them, the others half.
    struct Polyphase
    {
        const float* upEven;
        const float* upOdd;
        const float* downOdd;
        const float* downEven;
        int half;
    };
    Polyphase polyphase() const noexcept { return {upEven, upOdd, downOdd, downEven, half}; }
    static constexpr unsigned kPiece = 256; // base samples shaped at once

private:
    static constexpr unsigned kChunk = kPiece;
    static constexpr int kHistory = kMaxTaps / 2;

    void upsample(const float* x, unsigned m) noexcept;
    void downsample(float* out, unsigned m) noexcept;
    static void roll(float* buffer, unsigned m) noexcept;

    FiltAliasing filter; // chooses the table
    bool firBefore;
    int half = 1; // polyphase length: ceil(taps / 2)
    // Coefficient i of each polyphase filter multiplies the base-rate sample i steps back.
    float upEven[kHistory + 1] = {1.0f}; // h[2i] + h[2i - 1]: the first sample of a pair
    float upOdd[kHistory] = {1.0f};      // h[2i] + h[2i + 1]: the second one; also the whole
                                         // filter after the shaper when both phases are equal
    float downOdd[kHistory] = {1.0f};    // h[2i]: applied to the shaped second samples
    float downEven[kHistory] = {0.0f};   // h[2i + 1]: applied to the shaped first samples
    // Base-rate input, then the shaped first and second samples of each pair, each after
    // kHistory samples of history.
    float input[kHistory + kChunk] = {};
    float even[kHistory + kChunk] = {};
    float odd[kHistory + kChunk] = {};
};
