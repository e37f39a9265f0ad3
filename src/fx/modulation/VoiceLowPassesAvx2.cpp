#include "fx/modulation/VoiceLowPasses.h"

#include <immintrin.h>

#include <cstddef>

namespace
{
using f4 = float __attribute__((vector_size(16)));
using f4u = float __attribute__((vector_size(16), aligned(4)));
using d4 = double __attribute__((vector_size(32)));

// One instruction each way: the generic conversion came out as two halves through the stack.
inline d4 widen(f4 v) noexcept
{
    return reinterpret_cast<d4>(_mm256_cvtps_pd(reinterpret_cast<__m128>(v)));
}

inline f4 narrow(d4 v) noexcept
{
    return reinterpret_cast<f4>(_mm256_cvtpd_ps(reinterpret_cast<__m256d>(v)));
}

inline d4 loadLanes(const double* v) noexcept
{
    return *reinterpret_cast<const d4*>(v);
}

inline void storeLanes(double* v, d4 x) noexcept
{
    *reinterpret_cast<d4*>(v) = x;
}

// Four process() recursions, one a lane. The first two frames after the state is taken from the
// filters take process()'s steps; from then on the recursion runs on the last two inputs and
// outputs, where each output waits only on one fused multiply-add of the one before (the input
// terms and the older output's do not wait on it).
struct FusedLanes
{
    d4 b0, b1, b2, a1, a2, s1, s2;
    d4 x1{}, x2{}, y1{}, y2{};
    int warm = 0;

    void take(FiltBiQuad* const* filters) noexcept
    {
        for (int k = 0; k < 4; ++k)
        {
            const BiquadTdfStep st = filters[k]->tdfStep();
            b0[k] = static_cast<double>(st.b0);
            b1[k] = static_cast<double>(st.b1);
            b2[k] = static_cast<double>(st.b2);
            a1[k] = static_cast<double>(st.a1);
            a2[k] = static_cast<double>(st.a2);
            s1[k] = st.s1;
            s2[k] = st.s2;
        }
    }

    void load(const avx2::VoiceLowPassLanes& m) noexcept
    {
        b0 = loadLanes(m.b0), b1 = loadLanes(m.b1), b2 = loadLanes(m.b2);
        a1 = loadLanes(m.a1), a2 = loadLanes(m.a2);
        s1 = loadLanes(m.s1), s2 = loadLanes(m.s2);
        x1 = loadLanes(m.x1), x2 = loadLanes(m.x2), y1 = loadLanes(m.y1), y2 = loadLanes(m.y2);
        warm = m.warm;
    }

    void store(avx2::VoiceLowPassLanes& m) const noexcept
    {
        storeLanes(m.b0, b0), storeLanes(m.b1, b1), storeLanes(m.b2, b2);
        storeLanes(m.a1, a1), storeLanes(m.a2, a2);
        storeLanes(m.s1, s1), storeLanes(m.s2, s2);
        storeLanes(m.x1, x1), storeLanes(m.x2, x2), storeLanes(m.y1, y1), storeLanes(m.y2, y2);
        m.warm = warm;
    }

    // The state in process()'s form.
    void handBack(FiltBiQuad* const* filters) noexcept
    {
        if (warm >= 2)
        {
            s1 = (b1 * x1 + b2 * x2) - a1 * y1 - a2 * y2;
            s2 = b2 * x1 - a2 * y1;
        }
        for (int k = 0; k < 4; ++k)
        {
            BiquadTdfStep st = filters[k]->tdfStep();
            st.s1 = s1[k];
            st.s2 = s2[k];
            filters[k]->keepTdfState(st);
        }
    }

    void shift(d4 x, d4 y) noexcept
    {
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }

    f4 stateStep(f4 in) noexcept
    {
        const d4 x = widen(in);
        const d4 y = b0 * x + s1;
        s1 = (b1 * x + s2) - y * a1;
        s2 = b2 * x - y * a2;
        shift(x, y);
        return narrow(y);
    }

    f4 directStep(f4 in) noexcept
    {
        const d4 x = widen(in);
        const d4 y = ((b0 * x + b1 * x1) + b2 * x2) - a2 * y2 - a1 * y1;
        shift(x, y);
        return narrow(y);
    }

    f4 step(f4 in) noexcept
    {
        if (warm >= 2)
            return directStep(in);
        ++warm;
        return stateStep(in);
    }
};

inline void transpose(f4 rows[4]) noexcept
{
    const f4 t0 = __builtin_shufflevector(rows[0], rows[1], 0, 4, 1, 5);
    const f4 t1 = __builtin_shufflevector(rows[2], rows[3], 0, 4, 1, 5);
    const f4 t2 = __builtin_shufflevector(rows[0], rows[1], 2, 6, 3, 7);
    const f4 t3 = __builtin_shufflevector(rows[2], rows[3], 2, 6, 3, 7);
    rows[0] = __builtin_shufflevector(t0, t1, 0, 1, 4, 5);
    rows[1] = __builtin_shufflevector(t0, t1, 2, 3, 6, 7);
    rows[2] = __builtin_shufflevector(t2, t3, 0, 1, 4, 5);
    rows[3] = __builtin_shufflevector(t2, t3, 2, 3, 6, 7);
}

// Four frames from i of four buffers, one frame a row, and back.
inline void loadRows(float* const* buffers, unsigned i, f4 rows[4]) noexcept
{
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k)
        rows[k] = *reinterpret_cast<const f4u*>(buffers[k] + i);
    transpose(rows);
}

inline void storeRows(float* const* buffers, unsigned i, f4 rows[4]) noexcept
{
    transpose(rows);
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k)
        *reinterpret_cast<f4u*>(buffers[k] + i) = rows[k];
}

// The direct recursion of one group with its history in values of its own, so that it stays in
// registers across the loop (each output then waits on one multiply-add, no store between).
struct History
{
    d4 x1, x2, y1, y2;
};

inline f4 directStep(const FusedLanes& c, History& h, f4 in) noexcept
{
    const d4 x = widen(in);
    const d4 y = ((c.b0 * x + c.b1 * h.x1) + c.b2 * h.x2) - c.a2 * h.y2 - c.a1 * h.y1;
    h.x2 = h.x1;
    h.x1 = x;
    h.y2 = h.y1;
    h.y1 = y;
    return narrow(y);
}

// Frames from i in fours, every group's recursion interleaved.
template <size_t Groups>
unsigned directFours(FusedLanes* lanes, float* const* buffers, unsigned i, unsigned n) noexcept
{
    History h[Groups];
#pragma GCC unroll 2
    for (size_t g = 0; g < Groups; ++g)
        h[g] = {lanes[g].x1, lanes[g].x2, lanes[g].y1, lanes[g].y2};
    for (; i + 4 <= n; i += 4)
    {
        f4 rows[Groups][4];
#pragma GCC unroll 2
        for (size_t g = 0; g < Groups; ++g)
            loadRows(buffers + 4 * g, i, rows[g]);
#pragma GCC unroll 4
        for (unsigned t = 0; t < 4; ++t)
#pragma GCC unroll 2
            for (size_t g = 0; g < Groups; ++g)
                rows[g][t] = directStep(lanes[g], h[g], rows[g][t]);
#pragma GCC unroll 2
        for (size_t g = 0; g < Groups; ++g)
            storeRows(buffers + 4 * g, i, rows[g]);
    }
#pragma GCC unroll 2
    for (size_t g = 0; g < Groups; ++g)
    {
        lanes[g].x1 = h[g].x1;
        lanes[g].x2 = h[g].x2;
        lanes[g].y1 = h[g].y1;
        lanes[g].y2 = h[g].y2;
    }
    return i;
}

// One frame of every group, gathered from and scattered to the buffers.
template <size_t Groups> void oneFrame(FusedLanes* lanes, float* const* buffers, unsigned i) noexcept
{
    for (size_t g = 0; g < Groups; ++g)
    {
        float* const* b = buffers + 4 * g;
        const f4 y = lanes[g].step(f4{b[0][i], b[1][i], b[2][i], b[3][i]});
        for (int k = 0; k < 4; ++k)
            b[k][i] = y[k];
    }
}

template <size_t Groups> bool allWarm(const FusedLanes* lanes) noexcept
{
    for (size_t g = 0; g < Groups; ++g)
        if (lanes[g].warm < 2)
            return false;
    return true;
}

template <size_t Groups>
void runGroups(avx2::VoiceLowPassLanes* const* kept, FiltBiQuad* const* filters, float* const* buffers,
               unsigned n) noexcept
{
    FusedLanes lanes[Groups];
    for (size_t g = 0; g < Groups; ++g)
        if (kept[g]->current)
            lanes[g].load(*kept[g]);
        else
            lanes[g].take(filters + 4 * g);
    unsigned i = 0;
    for (; i < n && !allWarm<Groups>(lanes); ++i)
        oneFrame<Groups>(lanes, buffers, i);
    i = directFours<Groups>(lanes, buffers, i, n);
    for (; i < n; ++i)
        oneFrame<Groups>(lanes, buffers, i);
    for (size_t g = 0; g < Groups; ++g)
    {
        lanes[g].store(*kept[g]);
        kept[g]->current = true;
    }
}
} // namespace

__attribute__((flatten)) void avx2::voiceLowPasses(VoiceLowPassLanes* const* lanes,
                                                   FiltBiQuad* const* filters, float* const* buffers,
                                                   int groups, unsigned n) noexcept
{
    if (groups == 2)
        runGroups<2>(lanes, filters, buffers, n);
    else
        runGroups<1>(lanes, filters, buffers, n);
}

void avx2::handBack(VoiceLowPassLanes& lanes, FiltBiQuad* const* filters) noexcept
{
    if (!lanes.current)
        return;
    FusedLanes fused;
    fused.load(lanes);
    fused.handBack(filters);
    lanes.current = false;
}
