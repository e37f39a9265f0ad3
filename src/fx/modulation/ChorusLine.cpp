/*
 * Reads a run of consecutive frames at one tap with a per-frame swing. A single range test picks
 * between the clamped readAt() and a faster path that omits the clamp.
 */
#include "fx/modulation/ChorusLine.h"

void ChorusLine::readPiece(int first, float tap, float sign, const float* swing, float bound, float* out,
                           int n, bool accumulate) const noexcept
{
    // The test is negated so that a NaN tap or bound also takes the clamped path.
    if (!(tap - bound >= 1.0f && tap + bound <= kLongest))
    {
        for (int i = 0; i < n; ++i)
        {
            const float v = readAt(first + i, tap + sign * swing[i]);
            out[i] = accumulate ? out[i] + v : v;
        }
        return;
    }
    // Within range throughout: the positions as one vector loop, then the reads.
    std::array<int, kMaxPiece> slot;
    std::array<float, kMaxPiece> weight;
    for (int i = 0; i < n; ++i)
    {
        const float d = tap + sign * swing[i];
        const int whole = static_cast<int>(d);
        weight[static_cast<size_t>(i)] = 1.0f - (d - static_cast<float>(whole));
        int j = first + i - whole - 1;
        // For first 9990, i 20 and whole 5, j is 10004 and wraps to slot 4.
        j += j < 0 ? kLength : 0;
        j -= j >= kLength ? kLength : 0;
        slot[static_cast<size_t>(i)] = j;
    }
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
    {
        const float a = samples[static_cast<size_t>(slot[i])];
        const float b = samples[static_cast<size_t>(slot[i]) + 1];
        const float v = a + weight[i] * (b - a);
        out[i] = accumulate ? out[i] + v : v;
    }
}
