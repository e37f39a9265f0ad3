/*
 * Streams a FIR over audio by placing each piece of input behind the last taps - 1 inputs,
 * convolving across both, and sliding the newest inputs to the front for the next piece.
 */
#include "dsp/FirHistory.h"

#include "dsp/BlockChunks.h"
#include "platform/VectorDSP.h"

#include <algorithm>
#include <cstring>

FirHistory::FirHistory(int maxTaps)
{
    buffer.resizeTo(std::max(maxTaps, 1) - 1 + static_cast<int>(BlockChunks::kFrames));
}

void FirHistory::process(const float* coeffs, int taps, const float* in, float* out, unsigned n) noexcept
{
    const auto past = static_cast<size_t>(taps - 1);
    float* h = buffer.get();
    if (taps != historyTaps)
    {
        // Another tap count moves the boundary between past and new input, so the old samples
        // would be misaligned.
        std::fill(h, h + past, 0.0f);
        historyTaps = taps;
    }
    // The filter is read backwards from its last tap.
    const auto piece = [&](unsigned done, unsigned m) noexcept
    {
        // Copying before out is written is what permits out == in.
        std::memcpy(h + past, in + done, sizeof(float) * m);
        vDSP_conv(h, 1, coeffs + past, -1, out + done, 1, m, static_cast<vDSP_Length>(taps));
        // The ranges overlap when m is less than past, hence memmove.
        std::memmove(h, h + m, sizeof(float) * past);
    };
    BlockChunks::forEach(n, piece);
}
