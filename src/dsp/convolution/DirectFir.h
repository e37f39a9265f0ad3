#pragma once

#include "platform/AlignedFloats.h"

// Direct-form FIR with its input memory: taps - 1 past inputs, then the current piece of the
// block. The capacity is fixed at construction for the longest filter the owner can select, and
// blocks run in pieces, so processing never allocates. The convolution engine runs short
// responses with it, and the oversamplers their short anti-aliasing filters.
class DirectFir
{
public:
    // The order in which each output sums its products (the results differ by rounding):
    // OldestFirst is the platform convolution's (vDSP_conv), which the oversamplers' stored
    // sound was made with; NewestFirst the convolution engine's. Both run dispatched kernels of
    // the vector layer.
    enum class Order
    {
        OldestFirst,
        NewestFirst
    };

    explicit DirectFir(int maxTaps, Order order = Order::OldestFirst);

    // out[k] = sum over m of coeffs[m] x[k - m] (coefficient 0 multiplies the newest input) for
    // n frames of any length; out == in allowed. The memory carries on from call to call and
    // restarts from silence when taps changes and after restart(). taps is 1 .. maxTaps.
    void process(const float* coeffs, int taps, const float* in, float* out, unsigned n) noexcept;
    // The outputs process() gives at every factor-th input, out[j] = y[j factor + factor - 1] for
    // j < n / factor, the same bits, without the others: a filter before a decimator. The memory
    // takes every input; n is a multiple of factor (1 .. kMaxDecimation); out == in allowed.
    static constexpr unsigned kMaxDecimation = 4;
    void processDecimated(const float* coeffs, int taps, const float* in, float* out, unsigned n,
                          unsigned factor) noexcept;
    // The next block starts from silence.
    void restart() noexcept { historyTaps = 0; }

private:
    static constexpr unsigned kPiece = 256;

    // Clamps taps, clears the memory when it belongs to another tap count; the count of past inputs.
    size_t prepare(int& taps) noexcept;

    vexa::AlignedFloats buffer;
    vexa::AlignedFloats phases; // processDecimated's window, one phase after another
    int capacity;
    Order sumOrder;
    int historyTaps = 0; // the tap count the memory belongs to; 0: none yet
};
