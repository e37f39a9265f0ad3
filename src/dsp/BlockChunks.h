#pragma once

#include <algorithm>

// Scratch buffers have a fixed capacity, sized at construction: blocks longer than that run
// through them in consecutive pieces, so that no buffer grows with the host's block size.
namespace BlockChunks
{
// Frames per piece (base rate); an oversampled stage needs factor x kFrames of scratch.
inline constexpr unsigned kFrames = 256;

// Calls piece(offset, count) for consecutive pieces of at most `size` frames covering 0..n.
template <class Piece> void forEach(unsigned n, unsigned size, Piece&& piece) noexcept
{
    for (unsigned done = 0; done < n;)
    {
        const unsigned count = std::min(size, n - done);
        piece(done, count);
        done += count;
    }
}

template <class Piece> void forEach(unsigned n, Piece&& piece) noexcept
{
    forEach(n, kFrames, piece);
}
} // namespace BlockChunks
