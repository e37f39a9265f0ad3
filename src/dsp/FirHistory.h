#pragma once

#include "dsp/AutoBuffer.h"

// The input memory of a causal FIR that runs on the audio thread: taps - 1 past inputs, then
// the current piece of the block. Its capacity is fixed at construction for the longest filter
// the owner can select, and blocks are convolved in pieces, so processing never allocates.
class FirHistory
{
public:
    explicit FirHistory(int maxTaps);

    // out[k] = sum over m of coeffs[m] x[k - m] (coefficient 0 multiplies the newest input) for
    // n frames that are a piece of a block of blockLength frames; out == in allowed. The memory
    // restarts from silence when blockLength or taps changes and after restart(). taps is
    // 1 .. maxTaps.
    void process(const float* coeffs, int taps, const float* in, float* out, unsigned n,
                 unsigned blockLength) noexcept;
    // The next block starts from silence.
    void restart() noexcept { historyBlock = 0; }

private:
    AutoBuffer buffer;
    unsigned historyBlock = 0; // block length and tap count the memory belongs to
    int historyTaps = 0;
};
