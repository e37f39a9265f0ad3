/*
 * Resets and rewinds the three sample buffers, which share one position.
 */
#include "fx/drive/OversampledPairs.h"

#include <algorithm>

void OversampledPairs::prepare(const OversampledShaper::Polyphase& f) noexcept
{
    at = kHistory;
    for (float* buffer : {input, even, odd})
        std::fill(buffer, buffer + kHistory, 0.0f);
    const int h = f.half;
    mirrored = true;
    // upEven has h + 1 taps, so its mirror index is h - i.
    for (int i = 0; i < h; ++i)
        mirrored = mirrored && f.upEven[i] == f.upEven[h - i] && f.upOdd[i] == f.upOdd[h - 1 - i] &&
                   f.downOdd[i] == f.downEven[h - 1 - i];
}

void OversampledPairs::rewind() noexcept
{
    // The destination starts below the source, so a forward copy is right even where they overlap.
    for (float* buffer : {input, even, odd})
        std::copy(buffer + at - kHistory, buffer + at, buffer);
    at = kHistory;
}
