#pragma once

#include "dsp/BlockChunks.h"
#include "dsp/LibCommon.h"

// Integer-factor sample-and-hold upsampling and decimation around an oversampled stage; the
// anti-alias filter runs separately (FiltAliasing). Stateless; audio thread.
class AudioUpDn : public LibCommon
{
public:
    // out[i * factor + j] = in[i] for i < count, j < factor; out holds count * factor samples.
    // out == in is allowed (the block is expanded from its end).
    static void upSample(const float* in, float* out, unsigned factor, unsigned count) noexcept;
    // out[i] = in[i * factor + factor - 1] for i < count; out == in allowed. Factor 0 is taken as 1.
    static void dnSample(const float* in, float* out, unsigned factor, unsigned count) noexcept;

    // Runs y[0..n) through an oversampled stage in place, in pieces through stack scratch: each
    // piece of m frames is up-sampled, handed to stage(x, m * factor) and down-sampled back into
    // y. The stage's memory carries on from piece to piece. factor is 1 .. kMaxFactor.
    static constexpr unsigned kMaxFactor = 3;
    template <class Stage>
    static void runPieces(float* y, unsigned n, unsigned factor, Stage&& stage) noexcept
    {
        float x[kMaxFactor * BlockChunks::kFrames];
        const auto piece = [&](unsigned done, unsigned m) noexcept
        {
            upSample(y + done, x, factor, m);
            stage(x, m * factor);
            dnSample(x, y + done, factor, m);
        };
        BlockChunks::forEach(n, piece);
    }

    // As runPieces, but down(x, m * factor, out) stands in for the down-sampling: it writes the
    // piece's m kept samples into out, so that a last filter computes only the samples kept.
    template <class Stage, class Down>
    static void runPieces(float* y, unsigned n, unsigned factor, Stage&& stage, Down&& down) noexcept
    {
        float x[kMaxFactor * BlockChunks::kFrames];
        const auto piece = [&](unsigned done, unsigned m) noexcept
        {
            upSample(y + done, x, factor, m);
            stage(x, m * factor);
            down(x, m * factor, y + done);
        };
        BlockChunks::forEach(n, piece);
    }
};
