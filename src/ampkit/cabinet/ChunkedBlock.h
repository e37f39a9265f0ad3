#pragma once

#include <cmath>

// Block helpers of the cabinet and tone-matching modules (audio thread, allocation-free).
// Their filters run per sample with their own state, so a block can be processed in pieces of
// at most kChunk samples through fixed scratch arrays, whatever the host's block length.
namespace ChunkedBlock
{
constexpr int kChunk = 256;

// y = x with non-finite samples replaced by 0, so that nothing non-finite reaches a filter or
// delay-line state. y may equal x.
inline void copyFinite(const float* x, float* y, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        y[i] = std::isfinite(x[i]) ? x[i] : 0.0f;
}
} // namespace ChunkedBlock
