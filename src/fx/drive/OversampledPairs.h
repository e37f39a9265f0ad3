#pragma once

#include "fx/drive/OversampledShaper.h"
#include "platform/VectorKernels.h"

// OversampledShaper::processPairs on FIR histories of its own, in buffers long enough for
// several pieces: each piece follows the one before it in place, and the histories move back
// only when a buffer is full, so that most blocks copy no history. The caller writes the base
// samples where next() says, so that they are not copied in either. Audio thread, but clear().
class OversampledPairs
{
public:
    static constexpr unsigned kPiece = OversampledShaper::kPiece;

    // Zero history, as after OversampledShaper::prepare().
    void clear() noexcept;

    // Where the next m (at most kPiece) base samples go.
    float* next(unsigned m) noexcept
    {
        if (at + m > kLength)
            rewind();
        return input + at;
    }
    // The m samples written at next(m): up through f, shapePair(first, second, m) in place on
    // the oversampled pairs, down through f to out.
    template <class ShapePair>
    void shape(const OversampledShaper::Polyphase& f, float* out, unsigned m,
               const ShapePair& shapePair) noexcept
    {
        vexa::vec::firPair(input + at, f.upEven, f.upOdd, f.half, even + at, odd + at, m);
        shapePair(even + at, odd + at, m);
        vexa::vec::firSum(odd + at, f.downOdd, even + at, f.downEven, f.half, out, m);
        at += m;
    }

private:
    static constexpr unsigned kHistory = OversampledShaper::kMaxTaps / 2;
    static constexpr unsigned kLength = kHistory + 2 * kPiece;

    void rewind() noexcept;

    unsigned at = kHistory; // the next piece's first sample; kHistory samples of history before it
    float input[kLength] = {};
    float even[kLength] = {};
    float odd[kLength] = {};
};
