#include "platform/VectorDSP.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
// Element i of a strided vector; a negative stride walks backwards from p.
template <class T> inline T& at(T* p, vDSP_Stride s, vDSP_Length i) noexcept
{
    return p[static_cast<vDSP_Stride>(i) * s];
}

// The unit-stride branches are the vectorised fast paths (the compiler checks aliasing at run
// time); no __restrict, so in place stays correct: each output is written after its own inputs
// are read, at the same index.
template <class T, class Op>
inline void map1(const T* A, vDSP_Stride IA, T* C, vDSP_Stride IC, vDSP_Length N, Op op) noexcept
{
    if (IA == 1 && IC == 1)
    {
        for (vDSP_Length i = 0; i < N; ++i)
            C[i] = op(A[i]);
        return;
    }
    for (vDSP_Length i = 0; i < N; ++i)
        at(C, IC, i) = op(at(A, IA, i));
}

template <class T, class Op>
inline void map2(const T* A, vDSP_Stride IA, const T* B, vDSP_Stride IB, T* C, vDSP_Stride IC, vDSP_Length N,
                 Op op) noexcept
{
    if (IA == 1 && IB == 1 && IC == 1)
    {
        for (vDSP_Length i = 0; i < N; ++i)
            C[i] = op(A[i], B[i]);
        return;
    }
    for (vDSP_Length i = 0; i < N; ++i)
        at(C, IC, i) = op(at(A, IA, i), at(B, IB, i));
}

template <class Op>
inline void map3(const float* A, vDSP_Stride IA, const float* B, vDSP_Stride IB, const float* C,
                 vDSP_Stride IC, float* D, vDSP_Stride ID, vDSP_Length N, Op op) noexcept
{
    if (IA == 1 && IB == 1 && IC == 1 && ID == 1)
    {
        for (vDSP_Length i = 0; i < N; ++i)
            D[i] = op(A[i], B[i], C[i]);
        return;
    }
    for (vDSP_Length i = 0; i < N; ++i)
        at(D, ID, i) = op(at(A, IA, i), at(B, IB, i), at(C, IC, i));
}

// Maps pairs (A[n IA], A[n IA + 1]) to pairs of C; both inputs are read before either output is
// written, so in place works.
template <class Op>
inline void mapPairs(const float* A, vDSP_Stride IA, float* C, vDSP_Stride IC, vDSP_Length N, Op op) noexcept
{
    for (vDSP_Length n = 0; n < N; ++n)
    {
        const float* a = &at(A, IA, n);
        float* c = &at(C, IC, n);
        float u, v;
        op(a[0], a[1], u, v);
        c[0] = u;
        c[1] = v;
    }
}

// Index-order fold (no reassociation, so strided and unit paths agree bit for bit).
template <class T, class Op> inline T fold(const T* A, vDSP_Stride IA, vDSP_Length N, T init, Op op) noexcept
{
    T acc = init;
    for (vDSP_Length i = 0; i < N; ++i)
        acc = op(acc, at(A, IA, i));
    return acc;
}

// Length of a window: all N values, or the first (N + 1) / 2 with vDSP_HALF_WINDOW.
inline vDSP_Length windowLength(vDSP_Length N, int Flag) noexcept
{
    return (Flag & vDSP_HALF_WINDOW) ? (N + 1) / 2 : N;
}

// C[n] = c0 - c1 cos(w n) + c2 cos(2 w n), w = 2 pi / N; computed in double.
void cosineWindow(float* C, vDSP_Length N, int Flag, double c0, double c1, double c2) noexcept
{
    const vDSP_Length len = windowLength(N, Flag);
    const double w = 2.0 * std::numbers::pi / static_cast<double>(N);
    for (vDSP_Length n = 0; n < len; ++n)
    {
        const double x = w * static_cast<double>(n);
        C[n] = static_cast<float>(c0 - c1 * std::cos(x) + c2 * std::cos(2.0 * x));
    }
}

// Outputs per block of the unit-stride correlation; accumulated on the stack so that the inner
// loop runs over outputs (vectorised) while each output still sums its taps in order.
constexpr vDSP_Length kConvBlock = 32;

void convUnit(const float* A, const float* F, vDSP_Stride IF, float* C, vDSP_Length N, vDSP_Length P) noexcept
{
    float acc[kConvBlock];
    for (vDSP_Length i0 = 0; i0 < N; i0 += kConvBlock)
    {
        const vDSP_Length len = std::min(kConvBlock, N - i0);
        std::fill(acc, acc + len, 0.0f);
        for (vDSP_Length k = 0; k < P; ++k)
        {
            const float f = at(F, IF, k);
            const float* a = A + i0 + k;
            for (vDSP_Length j = 0; j < len; ++j)
                acc[j] += a[j] * f;
        }
        // In place (C == A): this block's inputs were all read above; later blocks read only
        // A[i0 + len ..], which is not written here.
        std::copy(acc, acc + len, C + i0);
    }
}
// A strided row-major matrix of `columns` columns.
struct Matrix
{
    const float* p;
    vDSP_Stride s;
    vDSP_Length columns;
    float operator()(vDSP_Length r, vDSP_Length c) const noexcept { return at(p, s, r * columns + c); }
};

// Entry (i, j) of a b, summed in index order (the same order on every path below).
template <class L, class R>
inline float mmulSum(const L& a, vDSP_Length i, const R& b, vDSP_Length j, vDSP_Length P) noexcept
{
    float s = 0.0f;
    for (vDSP_Length k = 0; k < P; ++k)
        s += a(i, k) * b(k, j);
    return s;
}

// Longest row of A or column of B that vDSP_mmul keeps aside when C is that input; the whole
// matrix when C is both.
constexpr vDSP_Length kMmulLine = 1024;

// One line (a row of A or a column of B) copied aside, read as a one-row or one-column matrix.
struct Line
{
    float v[kMmulLine];
    float operator()(vDSP_Length r, vDSP_Length c) const noexcept { return v[r + c]; }
};

// C = A: C's row i is written over A's row i, which was copied aside. Rows run forwards when
// they shrink (N <= P) and backwards when they grow, so that no row of A is overwritten before
// its turn.
void mmulOnA(const Matrix& b, float* C, vDSP_Stride IC, vDSP_Length M, vDSP_Length N, vDSP_Length P) noexcept
{
    Line row;
    for (vDSP_Length r = 0; r < M; ++r)
    {
        const vDSP_Length i = N <= P ? r : M - 1 - r;
        for (vDSP_Length k = 0; k < P; ++k)
            row.v[k] = at(C, IC, i * P + k);
        for (vDSP_Length j = 0; j < N; ++j)
            at(C, IC, i * N + j) = mmulSum(row, 0, b, j, P);
    }
}

// C = B: column j of C lies on column j of B (both have N columns), which was copied aside.
void mmulOnB(const Matrix& a, float* C, vDSP_Stride IC, vDSP_Length M, vDSP_Length N, vDSP_Length P) noexcept
{
    Line column;
    for (vDSP_Length j = 0; j < N; ++j)
    {
        for (vDSP_Length k = 0; k < P; ++k)
            column.v[k] = at(C, IC, k * N + j);
        for (vDSP_Length i = 0; i < M; ++i)
            at(C, IC, i * N + j) = mmulSum(a, i, column, 0, P);
    }
}

// C = A = B: both inputs are read from one copy of the matrix.
void mmulOnBoth(const Matrix& a, const Matrix& b, float* C, vDSP_Length M, vDSP_Length N,
                vDSP_Length P) noexcept
{
    const vDSP_Length size = std::max(M * P, P * N);
    Line copy;
    for (vDSP_Length k = 0; k < size; ++k)
        copy.v[k] = at(a.p, a.s, k);
    const Matrix ca{copy.v, 1, a.columns}, cb{copy.v, 1, b.columns};
    for (vDSP_Length i = 0; i < M; ++i)
        for (vDSP_Length j = 0; j < N; ++j)
            at(C, a.s, i * N + j) = mmulSum(ca, i, cb, j, P);
}
} // namespace

void vDSP_vadd(const float* A, vDSP_Stride IA, const float* B, vDSP_Stride IB, float* C, vDSP_Stride IC,
               vDSP_Length N) noexcept
{
    map2(A, IA, B, IB, C, IC, N, [](float a, float b) { return a + b; });
}

void vDSP_vsub(const float* B, vDSP_Stride IB, const float* A, vDSP_Stride IA, float* C, vDSP_Stride IC,
               vDSP_Length N) noexcept
{
    map2(A, IA, B, IB, C, IC, N, [](float a, float b) { return a - b; });
}

void vDSP_vmul(const float* A, vDSP_Stride IA, const float* B, vDSP_Stride IB, float* C, vDSP_Stride IC,
               vDSP_Length N) noexcept
{
    map2(A, IA, B, IB, C, IC, N, [](float a, float b) { return a * b; });
}

void vDSP_vdiv(const float* B, vDSP_Stride IB, const float* A, vDSP_Stride IA, float* C, vDSP_Stride IC,
               vDSP_Length N) noexcept
{
    map2(A, IA, B, IB, C, IC, N, [](float a, float b) { return a / b; });
}

void vDSP_vsmul(const float* A, vDSP_Stride IA, const float* s, float* C, vDSP_Stride IC,
                vDSP_Length N) noexcept
{
    const float b = *s;
    map1(A, IA, C, IC, N, [b](float a) { return a * b; });
}

void vDSP_vsadd(const float* A, vDSP_Stride IA, const float* s, float* C, vDSP_Stride IC,
                vDSP_Length N) noexcept
{
    const float b = *s;
    map1(A, IA, C, IC, N, [b](float a) { return a + b; });
}

void vDSP_vsdiv(const float* A, vDSP_Stride IA, const float* s, float* C, vDSP_Stride IC,
                vDSP_Length N) noexcept
{
    const float b = *s;
    map1(A, IA, C, IC, N, [b](float a) { return a / b; });
}

void vDSP_vsma(const float* A, vDSP_Stride IA, const float* s, const float* C, vDSP_Stride IC, float* D,
               vDSP_Stride ID, vDSP_Length N) noexcept
{
    const float b = *s;
    map2(A, IA, C, IC, D, ID, N, [b](float a, float c) { return a * b + c; });
}

void vDSP_vma(const float* A, vDSP_Stride IA, const float* B, vDSP_Stride IB, const float* C, vDSP_Stride IC,
              float* D, vDSP_Stride ID, vDSP_Length N) noexcept
{
    map3(A, IA, B, IB, C, IC, D, ID, N, [](float a, float b, float c) { return a * b + c; });
}

void vDSP_vsbm(const float* A, vDSP_Stride IA, const float* B, vDSP_Stride IB, const float* C, vDSP_Stride IC,
               float* D, vDSP_Stride ID, vDSP_Length N) noexcept
{
    map3(A, IA, B, IB, C, IC, D, ID, N, [](float a, float b, float c) { return (a - b) * c; });
}

void vDSP_vam(const float* A, vDSP_Stride IA, const float* B, vDSP_Stride IB, const float* C, vDSP_Stride IC,
              float* D, vDSP_Stride ID, vDSP_Length N) noexcept
{
    map3(A, IA, B, IB, C, IC, D, ID, N, [](float a, float b, float c) { return (a + b) * c; });
}

void vDSP_vneg(const float* A, vDSP_Stride IA, float* C, vDSP_Stride IC, vDSP_Length N) noexcept
{
    map1(A, IA, C, IC, N, [](float a) { return -a; });
}

void vDSP_vabs(const float* A, vDSP_Stride IA, float* C, vDSP_Stride IC, vDSP_Length N) noexcept
{
    map1(A, IA, C, IC, N, [](float a) { return std::fabs(a); });
}

void vDSP_vclip(const float* A, vDSP_Stride IA, const float* low, const float* high, float* D, vDSP_Stride ID,
                vDSP_Length N) noexcept
{
    const float lo = *low, hi = *high;
    map1(A, IA, D, ID, N, [lo, hi](float a) { return a < lo ? lo : (a > hi ? hi : a); });
}

void vDSP_vdbcon(const float* A, vDSP_Stride IA, const float* ref, float* C, vDSP_Stride IC, vDSP_Length N,
                 unsigned int F) noexcept
{
    const float r = *ref;
    const float alpha = F == 1 ? 20.0f : 10.0f;
    map1(A, IA, C, IC, N, [r, alpha](float a) { return alpha * std::log10(a / r); });
}

void vDSP_vmulD(const double* A, vDSP_Stride IA, const double* B, vDSP_Stride IB, double* C, vDSP_Stride IC,
                vDSP_Length N) noexcept
{
    map2(A, IA, B, IB, C, IC, N, [](double a, double b) { return a * b; });
}

void vDSP_vfill(const float* A, float* C, vDSP_Stride IC, vDSP_Length N) noexcept
{
    const float v = *A;
    if (IC == 1)
    {
        std::fill(C, C + N, v);
        return;
    }
    for (vDSP_Length i = 0; i < N; ++i)
        at(C, IC, i) = v;
}

void vDSP_vclr(float* C, vDSP_Stride IC, vDSP_Length N) noexcept
{
    const float zero = 0.0f;
    vDSP_vfill(&zero, C, IC, N);
}

void vDSP_mmov(const float* A, float* C, vDSP_Length M, vDSP_Length N, vDSP_Length TA,
               vDSP_Length TC) noexcept
{
    for (vDSP_Length r = 0; r < N; ++r)
        std::memmove(C + r * TC, A + r * TA, M * sizeof(float));
}

void vDSP_maxv(const float* A, vDSP_Stride IA, float* C, vDSP_Length N) noexcept
{
    *C = fold(A, IA, N, -INFINITY, [](float m, float a) { return a > m ? a : m; });
}

void vDSP_minv(const float* A, vDSP_Stride IA, float* C, vDSP_Length N) noexcept
{
    *C = fold(A, IA, N, INFINITY, [](float m, float a) { return a < m ? a : m; });
}

void vDSP_maxmgv(const float* A, vDSP_Stride IA, float* C, vDSP_Length N) noexcept
{
    *C = fold(A, IA, N, 0.0f, [](float m, float a) { return std::fabs(a) > m ? std::fabs(a) : m; });
}

void vDSP_sve(const float* A, vDSP_Stride IA, float* C, vDSP_Length N) noexcept
{
    *C = fold(A, IA, N, 0.0f, [](float s, float a) { return s + a; });
}

void vDSP_sveD(const double* A, vDSP_Stride IA, double* C, vDSP_Length N) noexcept
{
    *C = fold(A, IA, N, 0.0, [](double s, double a) { return s + a; });
}

void vDSP_svesq(const float* A, vDSP_Stride IA, float* C, vDSP_Length N) noexcept
{
    *C = fold(A, IA, N, 0.0f, [](float s, float a) { return s + a * a; });
}

void vDSP_meanv(const float* A, vDSP_Stride IA, float* C, vDSP_Length N) noexcept
{
    vDSP_sve(A, IA, C, N);
    if (N > 0)
        *C /= static_cast<float>(N);
}

void vDSP_rmsqv(const float* A, vDSP_Stride IA, float* C, vDSP_Length N) noexcept
{
    vDSP_svesq(A, IA, C, N);
    if (N > 0)
        *C = std::sqrt(*C / static_cast<float>(N));
}

void vDSP_dotpr(const float* A, vDSP_Stride IA, const float* B, vDSP_Stride IB, float* C,
                vDSP_Length N) noexcept
{
    float s = 0.0f;
    for (vDSP_Length i = 0; i < N; ++i)
        s += at(A, IA, i) * at(B, IB, i);
    *C = s;
}

void vDSP_mmul(const float* A, vDSP_Stride IA, const float* B, vDSP_Stride IB, float* C, vDSP_Stride IC,
               vDSP_Length M, vDSP_Length N, vDSP_Length P) noexcept
{
    const Matrix a{A, IA, P}, b{B, IB, N};
    const bool onA = C == A && IC == IA, onB = C == B && IC == IB;
    if (onA && onB && std::max(M * P, P * N) <= kMmulLine)
        return mmulOnBoth(a, b, C, M, N, P);
    if (onA && !onB && P <= kMmulLine)
        return mmulOnA(b, C, IC, M, N, P);
    if (onB && !onA && P <= kMmulLine)
        return mmulOnB(a, C, IC, M, N, P);
    assert(!onA && !onB && "in-place vDSP_mmul beyond kMmulLine");
    for (vDSP_Length i = 0; i < M; ++i)
        for (vDSP_Length j = 0; j < N; ++j)
            at(C, IC, i * N + j) = mmulSum(a, i, b, j, P);
}

void vDSP_deq22(const float* A, vDSP_Stride IA, const float* B, float* C, vDSP_Stride IC,
                vDSP_Length N) noexcept
{
    const float b0 = B[0], b1 = B[1], b2 = B[2], a1 = B[3], a2 = B[4];
    // Inputs and outputs of the last two steps live in locals, so that C == A works: each A[i]
    // is read before C[i] overwrites it.
    float x2 = at(A, IA, 0), x1 = at(A, IA, 1);
    float y2 = at(C, IC, 0), y1 = at(C, IC, 1);
    for (vDSP_Length i = 2; i < N + 2; ++i)
    {
        const float x0 = at(A, IA, i);
        const float y0 = b0 * x0 + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        at(C, IC, i) = y0;
        x2 = x1;
        x1 = x0;
        y2 = y1;
        y1 = y0;
    }
}

void vDSP_conv(const float* A, vDSP_Stride IA, const float* F, vDSP_Stride IF, float* C, vDSP_Stride IC,
               vDSP_Length N, vDSP_Length P) noexcept
{
    if (IA == 1 && IC == 1)
    {
        convUnit(A, F, IF, C, N, P);
        return;
    }
    for (vDSP_Length i = 0; i < N; ++i)
    {
        float s = 0.0f;
        for (vDSP_Length k = 0; k < P; ++k)
            s += at(A, IA, i + k) * at(F, IF, k);
        at(C, IC, i) = s;
    }
}

void vDSP_hamm_window(float* C, vDSP_Length N, int Flag) noexcept
{
    cosineWindow(C, N, Flag, 0.54, 0.46, 0.0);
}

void vDSP_hann_window(float* C, vDSP_Length N, int Flag) noexcept
{
    const double w = (Flag & vDSP_HANN_NORM) ? 0.8165 : 0.5;
    cosineWindow(C, N, Flag, w, w, 0.0);
}

void vDSP_blkman_window(float* C, vDSP_Length N, int Flag) noexcept
{
    cosineWindow(C, N, Flag, 0.42, 0.5, 0.08);
}

void vDSP_zvmags(const DSPSplitComplex* A, vDSP_Stride IA, float* C, vDSP_Stride IC, vDSP_Length N) noexcept
{
    map2(A->realp, IA, A->imagp, IA, C, IC, N, [](float re, float im) { return re * re + im * im; });
}

void vDSP_zvabs(const DSPSplitComplex* A, vDSP_Stride IA, float* C, vDSP_Stride IC, vDSP_Length N) noexcept
{
    map2(A->realp, IA, A->imagp, IA, C, IC, N,
         [](float re, float im) { return std::sqrt(re * re + im * im); });
}

void vDSP_zvphas(const DSPSplitComplex* A, vDSP_Stride IA, float* C, vDSP_Stride IC, vDSP_Length N) noexcept
{
    map2(A->realp, IA, A->imagp, IA, C, IC, N, [](float re, float im) { return std::atan2(im, re); });
}

void vDSP_polar(const float* A, vDSP_Stride IA, float* C, vDSP_Stride IC, vDSP_Length N) noexcept
{
    mapPairs(A, IA, C, IC, N,
             [](float x, float y, float& r, float& a)
             {
                 r = std::sqrt(x * x + y * y);
                 a = std::atan2(y, x);
             });
}

void vDSP_rect(const float* A, vDSP_Stride IA, float* C, vDSP_Stride IC, vDSP_Length N) noexcept
{
    mapPairs(A, IA, C, IC, N,
             [](float r, float a, float& x, float& y)
             {
                 x = r * std::cos(a);
                 y = r * std::sin(a);
             });
}
