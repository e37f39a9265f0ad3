#include "fx/modulation/FlangerVoice.h"

#include "fx/modulation/ChorusLine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

void FlangerVoice::clear() noexcept
{
    std::fill(line.begin(), line.end(), 0.0f);
}

namespace
{
// Float comparisons keep the compiler from vectorising a loop (they may trap); the order of
// non-negative floats is that of their bit patterns, so the limits below compare integers.
constexpr uint32_t kMagnitude = 0x7fffffffu;
constexpr uint32_t kInfinity = 0x7f800000u; // magnitudes above it are NaN

// ChorusLine::admit: within +-kInputLimit, NaN as 0.
inline float admitted(float x) noexcept
{
    const auto b = std::bit_cast<uint32_t>(x);
    const uint32_t magnitude = b & kMagnitude;
    constexpr auto limit = std::bit_cast<uint32_t>(ChorusLine::kInputLimit);
    const uint32_t limited = magnitude <= limit ? b : ((b & ~kMagnitude) | limit);
    return std::bit_cast<float>(magnitude > kInfinity ? 0u : limited);
}

// Within 0 .. kLongest (negative values as 0, NaN as kLongest): as signed integers, negative
// floats are negative and NaN lies above every finite value.
inline float limitedDelay(float d) noexcept
{
    constexpr auto longest = std::bit_cast<int32_t>(FlangerVoice::kLongest);
    return std::bit_cast<float>(std::min(std::max(std::bit_cast<int32_t>(d), 0), longest));
}
} // namespace

void FlangerVoice::run(const float* x, const float* delay, const float* wet, float* out, int n,
                       float feedback) noexcept
{
    // The read positions depend on the delays alone: worked out first, as one vector loop.
    // w - d lies between j = w - whole - 1 and j + 1, at 1 - frac from j.
    std::array<int, kMaxPiece> slot, from, next;
    std::array<float, kMaxPiece> weight, in;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
    {
        int w = writeIndex + static_cast<int>(i);
        w -= w >= kLength ? kLength : 0;
        const float d = limitedDelay(delay[i]);
        const int whole = static_cast<int>(d);
        weight[i] = 1.0f - (d - static_cast<float>(whole));
        int j = w - whole - 1;
        j += j < 0 ? kLength : 0;
        slot[i] = w;
        from[i] = j;
        next[i] = j + 1 >= kLength ? 0 : j + 1;
        in[i] = admitted(x[i]);
    }
    float last = lastTap;
    float* samples = line.data();
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
    {
        samples[slot[i]] = in[i] + feedback * last;
        const double f = weight[i];
        last = static_cast<float>((1.0 - f) * samples[from[i]] + f * samples[next[i]]);
        out[i] = x[i] + wet[i] * last;
    }
    lastTap = last;
    writeIndex += n;
    writeIndex -= writeIndex >= kLength ? kLength : 0;
}
