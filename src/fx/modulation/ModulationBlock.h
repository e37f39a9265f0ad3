#pragma once

#include "dsp/IFxCommon.h"
#include "dsp/OutputGuard.h"

#include <array>

// What every modulation effect does around its block (audio thread).
namespace ModulationBlock
{
// Wet scratch buffers hold this many frames; longer blocks run in pieces, so no buffer grows
// with the host's block length.
inline constexpr int kPiece = 256;

// piece(from, count) over consecutive pieces of at most kPiece frames covering the block.
template <class Piece> void forEachPiece(int frames, Piece&& piece) noexcept
{
    for (int from = 0; from < frames; from += kPiece)
        piece(from, frames - from < kPiece ? frames - from : kPiece);
}

// The first `written` output channels are cleaned (non-finite and subnormal samples become 0);
// every later channel carries its input, as an in-place host would hear it.
void finish(const IFxCommon::ProcessParam& p, int written) noexcept;
// finish(p, 1) where `guard` cleans the first channel: one pass over it, not two.
void finish(const IFxCommon::ProcessParam& p, OutputGuard& guard) noexcept;

// The block in pieces over the first channel: wet(in, w, count) fills a piece of wet signal w,
// then out[i] = mix(in[i], w[i]); then finish().
template <class Wet, class Mix> void runMono(const IFxCommon::ProcessParam& p, Wet&& wet, Mix&& mix) noexcept
{
    forEachPiece(p.iFrames,
                 [&](int from, int n)
                 {
                     std::array<float, kPiece> w;
                     const float* in = p.in[0] + from;
                     float* out = p.out[0] + from;
                     wet(in, w.data(), n);
                     for (size_t i = 0; i < static_cast<size_t>(n); ++i)
                         out[i] = mix(in[i], w[i]);
                 });
    finish(p, 1);
}

// The block in pieces over the first channel, and the second when it has two or more:
// piece(from, count, channels) for each piece, then finish().
template <class Piece> void runStereo(const IFxCommon::ProcessParam& p, Piece&& piece) noexcept
{
    const int channels = p.iChannels >= 2 ? 2 : 1;
    forEachPiece(p.iFrames, [&](int from, int n) { piece(from, n, channels); });
    finish(p, channels);
}
} // namespace ModulationBlock
