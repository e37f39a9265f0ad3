#pragma once

#include "dsp/BlockChunks.h"
#include "dsp/IFxCommon.h"
#include "dsp/OutputGuard.h"

#include <algorithm>
#include <cstring>

// Block helpers of the stereo reverbs, which process channels 0 and 1 (audio thread).
namespace StereoBlock
{
// Calls piece(in, out, channels, frames) for consecutive pieces of at most `size` frames of
// the first one or two channels.
template <class Piece>
void forEachPiece(const IFxCommon::ProcessParam& p, unsigned size, Piece&& piece) noexcept
{
    const int c = std::min(p.iChannels, 2);
    const auto one = [&](unsigned done, unsigned m) noexcept
    {
        float* in[2] = {p.in[0] + done, c == 2 ? p.in[1] + done : nullptr};
        float* out[2] = {p.out[0] + done, c == 2 ? p.out[1] + done : nullptr};
        piece(in, out, c, static_cast<int>(m));
    };
    BlockChunks::forEach(static_cast<unsigned>(p.iFrames), size, one);
}

// Channels from 2 on pass unchanged, so that no output channel is left unwritten.
inline void passExtraChannels(const IFxCommon::ProcessParam& p) noexcept
{
    for (int ch = 2; ch < p.iChannels; ++ch)
        if (p.out[ch] != p.in[ch])
            std::memcpy(p.out[ch], p.in[ch], static_cast<size_t>(p.iFrames) * sizeof(float));
}
// The whole block of a stereo reverb whose pieces clean their own output: piece() over pieces of
// BlockChunks::kFrames, channels from 2 on passed unchanged.
template <class Piece> void runCleaned(const IFxCommon::ProcessParam& p, Piece&& piece) noexcept
{
    if (p.iFrames <= 0 || p.iChannels <= 0)
        return;
    forEachPiece(p, BlockChunks::kFrames, piece);
    passExtraChannels(p);
}

// runCleaned, then channels 0 and 1 cleaned by their guards.
template <class Piece>
void run(const IFxCommon::ProcessParam& p, OutputGuard (&guards)[2], Piece&& piece) noexcept
{
    if (p.iFrames <= 0 || p.iChannels <= 0)
        return;
    runCleaned(p, piece);
    for (int ch = 0; ch < std::min(p.iChannels, 2); ++ch)
        guards[ch].finish(p.out[ch], p.iFrames);
}

// Whether either guard saw a non-finite block since the last call (both are asked).
inline bool takePoisoned(OutputGuard (&guards)[2]) noexcept
{
    const bool left = guards[0].takePoisoned();
    const bool right = guards[1].takePoisoned();
    return left || right;
}
} // namespace StereoBlock
