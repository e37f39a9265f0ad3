#pragma once

#include "fx/drive/OversampledShaper.h"

// OversampledShaper::processPairs on FIR histories of its own, in buffers long enough for
// several pieces: each piece follows the one before it in place, and the histories move back
// only when a buffer is full, so that most blocks copy no history. The caller writes the base
// samples where next() says, so that they are not copied in either, and runs the filters and the
// shaper itself. Audio thread, but prepare().
class OversampledPairs
{
public:
    static constexpr unsigned kPiece = OversampledShaper::kPiece;
    // Samples past a piece's end that its filters may read and write (never the caller's output).
    static constexpr unsigned kSpill = 16;

    // Zero history, as after OversampledShaper::prepare(), for the filters f.
    void prepare(const OversampledShaper::Polyphase& f) noexcept;
    // f's filters are symmetric: each tap equals its mirror's, and the filter after the shaper's
    // taps on the first samples are those on the second ones in reverse.
    bool symmetric() const noexcept { return mirrored; }

    // Where the next m (at most kPiece) base samples go.
    float* next(unsigned m) noexcept
    {
        if (at + m > kLength)
            rewind();
        return input + at;
    }
    // The m samples written at next(m): run(input, first, second, m) fills the oversampled pairs'
    // first and second samples from the input, each pointer after the history.
    template <class Run> void shape(unsigned m, const Run& run) noexcept
    {
        run(input + at, even + at, odd + at, m);
        at += m;
    }

private:
    static constexpr unsigned kHistory = OversampledShaper::kMaxTaps / 2;
    static constexpr unsigned kLength = kHistory + 2 * kPiece;

    void rewind() noexcept;

    unsigned at = kHistory; // the next piece's first sample; kHistory samples of history before it
    bool mirrored = false;
    float input[kLength + kSpill] = {};
    float even[kLength + kSpill] = {};
    float odd[kLength + kSpill] = {};
};
