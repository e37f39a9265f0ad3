#pragma once

#include "platform/AlignedFloats.h"

// Direct-form FIR with its input memory: taps - 1 past inputs, then the current piece of the
// block. The capacity is fixed at construction for the longest filter the owner can select, and
// blocks run in pieces, so processing never allocates. The convolution engine runs short
// responses with it, and the oversamplers their short anti-aliasing filters.
class DirectFir
{
public:
    explicit DirectFir(int maxTaps);

    // out[k] = sum over m of coeffs[m] x[k - m] (coefficient 0 multiplies the newest input) for
    // n frames of any length; out == in allowed. The memory carries on from call to call and
    // restarts from silence when taps changes and after restart(). taps is 1 .. maxTaps.
    void process(const float* coeffs, int taps, const float* in, float* out, unsigned n) noexcept;
    // The next block starts from silence.
    void restart() noexcept { historyTaps = 0; }

private:
    static constexpr unsigned kPiece = 256;

    vexa::AlignedFloats buffer;
    int capacity;
    int historyTaps = 0; // the tap count the memory belongs to; 0: none yet
};
