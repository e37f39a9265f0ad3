#include "fx/drive/OversampledShaper.h"

#include "platform/VectorClones.h"

#include <cstring>

namespace
{
// Short FIRs over a block, out[k] = sum_i c[i] x[k - i] (x has the history before it), sixteen
// outputs at a time in vector accumulators, each output summing its taps in order i = 0, 1, ...
// The scalar tail sums in the same order, so the result depends neither on where a block starts
// nor on the vector width: the AVX clone and the baseline one give the same bits (no FMA).
using v8 = float __attribute__((vector_size(32)));
constexpr unsigned kLanes = 16;

struct Acc
{
    v8 a = {}, b = {};
    void add(float k, const float* x) noexcept
    {
        v8 lo, hi;
        std::memcpy(&lo, x, sizeof lo);
        std::memcpy(&hi, x + 8, sizeof hi);
        const v8 kv = v8{} + k;
        a += kv * lo;
        b += kv * hi;
    }
    void put(float* out) const noexcept
    {
        std::memcpy(out, &a, sizeof a);
        std::memcpy(out + 8, &b, sizeof b);
    }
};

// y0 from taps c0 (p + 1 of them) and y1 from taps c1 (p), both over the same input.
VEXA_VECTOR_CLONES void firPair(const float* x, const float* c0, const float* c1, int p, float* y0, float* y1,
                                unsigned m) noexcept
{
    unsigned k = 0;
    for (; k + kLanes <= m; k += kLanes)
    {
        Acc s0, s1;
        for (int i = 0; i < p; ++i)
        {
            s0.add(c0[i], x + k - i);
            s1.add(c1[i], x + k - i);
        }
        s0.add(c0[p], x + k - p);
        s0.put(y0 + k);
        s1.put(y1 + k);
    }
    for (; k < m; ++k)
    {
        const float* xk = x + k;
        float s0 = 0.0f, s1 = 0.0f;
        for (int i = 0; i < p; ++i)
        {
            s0 += c0[i] * xk[-i];
            s1 += c1[i] * xk[-i];
        }
        y0[k] = s0 + c0[p] * xk[-p];
        y1[k] = s1;
    }
}

// y = taps c0 over x0, plus taps c1 over x1 when Two (p taps each, summed tap by tap). Inlined
// into the two multiversioned functions below.
template <bool Two>
[[gnu::always_inline]] inline void firSum(const float* x0, const float* c0, const float* x1, const float* c1,
                                          int p, float* y, unsigned m) noexcept
{
    unsigned k = 0;
    for (; k + kLanes <= m; k += kLanes)
    {
        Acc s;
        for (int i = 0; i < p; ++i)
        {
            s.add(c0[i], x0 + k - i);
            if constexpr (Two)
                s.add(c1[i], x1 + k - i);
        }
        s.put(y + k);
    }
    for (; k < m; ++k)
    {
        const float* a = x0 + k;
        const float* b = Two ? x1 + k : nullptr;
        float s = 0.0f;
        for (int i = 0; i < p; ++i)
        {
            s += c0[i] * a[-i];
            if constexpr (Two)
                s += c1[i] * b[-i];
        }
        y[k] = s;
    }
}

VEXA_VECTOR_CLONES void firSumTwo(const float* x0, const float* c0, const float* x1, const float* c1, int p,
                                  float* y, unsigned m) noexcept
{
    firSum<true>(x0, c0, x1, c1, p, y, m);
}

VEXA_VECTOR_CLONES void firSumOne(const float* x0, const float* c0, int p, float* y, unsigned m) noexcept
{
    firSum<false>(x0, c0, nullptr, nullptr, p, y, m);
}
} // namespace

void OversampledShaper::prepare()
{
    filter.setUpSampleFactor(2);
    const float* h = filter.getTable();
    const int taps = h != nullptr ? std::min(filter.getTaps(), kMaxTaps) : 1;
    const auto at = [h, taps](int j) { return j < 0 || j >= taps ? 0.0f : (h != nullptr ? h[j] : 1.0f); };
    half = (taps + 1) / 2;
    for (int i = 0; i <= half; ++i)
        upEven[i] = at(2 * i) + at(2 * i - 1);
    for (int i = 0; i < half; ++i)
    {
        upOdd[i] = at(2 * i) + at(2 * i + 1);
        downOdd[i] = at(2 * i);
        downEven[i] = at(2 * i + 1);
    }
    clear();
}

void OversampledShaper::clear() noexcept
{
    std::fill(input, input + kHistory, 0.0f);
    std::fill(even, even + kHistory, 0.0f);
    std::fill(odd, odd + kHistory, 0.0f);
}

void OversampledShaper::roll(float* buffer, unsigned m) noexcept
{
    // Moves down (m >= 1), so a forward copy is safe where the ranges overlap.
    for (int i = 0; i < kHistory; ++i)
        buffer[i] = buffer[i + m];
}

void OversampledShaper::upsample(const float* x, unsigned m) noexcept
{
    std::copy(x, x + m, input + kHistory);
    firPair(input + kHistory, upEven, upOdd, half, even + kHistory, odd + kHistory, m);
    roll(input, m);
}

void OversampledShaper::downsample(float* out, unsigned m) noexcept
{
    if (firBefore)
        firSumTwo(odd + kHistory, downOdd, even + kHistory, downEven, half, out, m);
    else
        firSumOne(odd + kHistory, upOdd, half, out, m);
    roll(even, m);
    roll(odd, m);
}
