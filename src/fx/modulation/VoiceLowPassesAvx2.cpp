#include "fx/modulation/VoiceLowPasses.h"

#include <cstddef>

namespace
{
using f4 = float __attribute__((vector_size(16)));
using f4u = float __attribute__((vector_size(16), aligned(4)));
using d4 = double __attribute__((vector_size(32)));

// Four process() recursions, one a lane. The first two frames of a block take process()'s steps
// from its state; from the third on the recursion runs on the last two inputs and outputs, where
// each output waits only on one fused multiply-add of the one before (the input terms and the
// older output's do not wait on it). The state is handed back in process()'s form.
struct FusedLanes
{
    d4 b0, b1, b2, a1, a2, s1, s2;
    d4 x1{}, x2{}, y1{}, y2{};
    bool direct = false;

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

    void keep(FiltBiQuad* const* filters) noexcept
    {
        if (direct)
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
        const d4 x = __builtin_convertvector(in, d4);
        const d4 y = b0 * x + s1;
        s1 = (b1 * x + s2) - y * a1;
        s2 = b2 * x - y * a2;
        shift(x, y);
        return __builtin_convertvector(y, f4);
    }

    f4 directStep(f4 in) noexcept
    {
        const d4 x = __builtin_convertvector(in, d4);
        const d4 y = ((b0 * x + b1 * x1) + b2 * x2) - a2 * y2 - a1 * y1;
        shift(x, y);
        return __builtin_convertvector(y, f4);
    }

    f4 step(f4 in, unsigned frame) noexcept
    {
        if (frame >= 2)
        {
            direct = true;
            return directStep(in);
        }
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
    for (int k = 0; k < 4; ++k)
        rows[k] = *reinterpret_cast<const f4u*>(buffers[k] + i);
    transpose(rows);
}

inline void storeRows(float* const* buffers, unsigned i, f4 rows[4]) noexcept
{
    transpose(rows);
    for (int k = 0; k < 4; ++k)
        *reinterpret_cast<f4u*>(buffers[k] + i) = rows[k];
}

template <size_t Groups>
void runGroups(FiltBiQuad* const* filters, float* const* buffers, unsigned n) noexcept
{
    FusedLanes lanes[Groups];
    for (size_t g = 0; g < Groups; ++g)
        lanes[g].take(filters + 4 * g);
    unsigned i = 0;
    const auto fourFrames = [&](auto&& stepOf) noexcept
    {
        f4 rows[Groups][4];
        for (size_t g = 0; g < Groups; ++g)
            loadRows(buffers + 4 * g, i, rows[g]);
        for (unsigned t = 0; t < 4; ++t)
            for (size_t g = 0; g < Groups; ++g)
                rows[g][t] = stepOf(lanes[g], rows[g][t], i + t);
        for (size_t g = 0; g < Groups; ++g)
            storeRows(buffers + 4 * g, i, rows[g]);
    };
    if (n >= 4)
    {
        fourFrames([](FusedLanes& l, f4 x, unsigned frame) noexcept { return l.step(x, frame); });
        for (i = 4; i + 4 <= n; i += 4)
            fourFrames([](FusedLanes& l, f4 x, unsigned) noexcept { return l.directStep(x); });
    }
    for (; i < n; ++i)
        for (size_t g = 0; g < Groups; ++g)
        {
            float* const* b = buffers + 4 * g;
            const f4 y = lanes[g].step(f4{b[0][i], b[1][i], b[2][i], b[3][i]}, i);
            for (int k = 0; k < 4; ++k)
                b[k][i] = y[k];
        }
    for (size_t g = 0; g < Groups; ++g)
        lanes[g].keep(filters + 4 * g);
}
} // namespace

__attribute__((flatten)) void avx2::voiceLowPasses(FiltBiQuad* const* filters, float* const* buffers,
                                                   int groups, unsigned n) noexcept
{
    if (groups == 2)
        runGroups<2>(filters, buffers, n);
    else
        runGroups<1>(filters, buffers, n);
}
