#include "fx/time/reverb/comb.h"

#include "dsp/BlockChunks.h"
#include "platform/VectorKernelTable.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

void comb::mute() noexcept
{
    clearLine();
    if (!std::isfinite(m_loop[kStore]))
        m_loop[kStore] = 0.0f;
}

void comb::setdamp(float d) noexcept
{
    m_loop[kDamp1] = d;
    m_loop[kDamp2] = 1.0f - d;
}

float comb::tick(float input) noexcept
{
    if (!hasLine())
        return 0.0f;
    settle();
    float output = m_pBuffer[m_iPosition];
    if (isTiny(output))
        output = 0.0f;
    m_loop[kStore] = m_loop[kStore] * m_loop[kDamp1] + output * m_loop[kDamp2];
    if (isTiny(m_loop[kStore]))
        m_loop[kStore] = 0.0f;
    m_pBuffer[m_iPosition] = m_loop[kStore] * m_loop[kFeedback] + input;
    m_iPosition = advance(m_iPosition, m_iLength);
    return output;
}

void comb::process(const float* src, float* dst, int count) noexcept
{
    if (!attached(dst, count))
        return;
    settle();
    float store = m_loop[kStore];
    int pos = m_iPosition;
    for (int i = 0; i < count; ++i)
    {
        const float b = flushed(m_pBuffer[pos]);
        store = store * m_loop[kDamp1] + b * m_loop[kDamp2];
        m_pBuffer[pos] = store * m_loop[kFeedback] + src[i];
        dst[i] = b;
        pos = advance(pos, m_iLength);
    }
    m_loop[kStore] = flushed(store);
    m_iPosition = pos;
}

void comb::combSumEach(comb* combs, int n, const float* src, float* sum, int count, float gain) noexcept
{
    std::fill(sum, sum + count, 0.0f);
    float out[BlockChunks::kFrames];
    float input[BlockChunks::kFrames];
    for (int done = 0; done < count;)
    {
        const int m = std::min(count - done, static_cast<int>(BlockChunks::kFrames));
        for (int i = 0; i < m; ++i)
            input[i] = src[done + i] * gain;
        for (int k = 0; k < n; ++k)
        {
            combs[k].process(input, out, m);
            for (int i = 0; i < m; ++i)
                sum[done + i] = sum[done + i] + out[i];
        }
        done += m;
    }
}

#if defined(__SSE2__)
// Eight combs' loop constants and states, combs 0 to 3 in the low vector, 4 to 7 in the high.
struct comb::Lanes
{
    __m128 store[2], damp1[2], damp2[2], feedback[2];
};

namespace
{
using CombLanes = comb::Lanes;

// ReverbLine::flushed, lane by lane.
inline __m128 flushed4(__m128 v) noexcept
{
    const __m128 magnitude = _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
    return _mm_andnot_ps(_mm_cmplt_ps(magnitude, _mm_set1_ps(FLT_MIN)), v);
}

// Four samples of the eight lines at line[k] + i: the sum of the values read, then each line
// written. Reads and writes are row by row; the recursion runs on the transposed rows.
inline void combQuad(float* const* line, int i, const float* x, float gain, float* sum, CombLanes& c) noexcept
{
    __m128 r[8];
    __m128 s = _mm_setzero_ps();
    for (int k = 0; k < 8; ++k)
    {
        r[k] = flushed4(_mm_loadu_ps(line[k] + i));
        s = _mm_add_ps(s, r[k]);
    }
    _mm_storeu_ps(sum + i, s);
    _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]);
    _MM_TRANSPOSE4_PS(r[4], r[5], r[6], r[7]);
    for (int j = 0; j < 4; ++j)
    {
        const __m128 input = _mm_set1_ps(x[i + j] * gain);
        for (int h = 0; h < 2; ++h)
        {
            __m128& v = r[4 * h + j];
            const __m128 b = _mm_mul_ps(v, c.damp2[h]);
            c.store[h] = _mm_add_ps(_mm_mul_ps(c.store[h], c.damp1[h]), b);
            v = _mm_add_ps(_mm_mul_ps(c.store[h], c.feedback[h]), input);
        }
    }
    _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]);
    _MM_TRANSPOSE4_PS(r[4], r[5], r[6], r[7]);
    for (int k = 0; k < 8; ++k)
        _mm_storeu_ps(line[k] + i, r[k]);
}

// One bank's lines, input and its gain, sums and loop values for a run.
struct CombRun
{
    float* line[8];
    const float* x;
    float gain;
    float* sum;
    CombLanes* c;
};

#if defined(__x86_64__)
// Eight rows of eight floats to eight columns (its own inverse).
__attribute__((target("avx"))) inline void transpose8(__m256 (&r)[8]) noexcept
{
    __m256 t[8], u[8];
#pragma GCC unroll 8
    for (int k = 0; k < 8; k += 2)
    {
        t[k] = _mm256_unpacklo_ps(r[k], r[k + 1]);
        t[k + 1] = _mm256_unpackhi_ps(r[k], r[k + 1]);
    }
#pragma GCC unroll 8
    for (int k = 0; k < 8; k += 4)
    {
        u[k] = _mm256_shuffle_ps(t[k], t[k + 2], 0x44);
        u[k + 1] = _mm256_shuffle_ps(t[k], t[k + 2], 0xEE);
        u[k + 2] = _mm256_shuffle_ps(t[k + 1], t[k + 3], 0x44);
        u[k + 3] = _mm256_shuffle_ps(t[k + 1], t[k + 3], 0xEE);
    }
#pragma GCC unroll 8
    for (int k = 0; k < 4; ++k)
    {
        r[k] = _mm256_permute2f128_ps(u[k], u[k + 4], 0x20);
        r[k + 4] = _mm256_permute2f128_ps(u[k], u[k + 4], 0x31);
    }
}

__attribute__((target("avx"))) inline __m256 flushed8(__m256 v) noexcept
{
    const __m256 magnitude = _mm256_and_ps(v, _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff)));
    return _mm256_andnot_ps(_mm256_cmp_ps(magnitude, _mm256_set1_ps(FLT_MIN), _CMP_LT_OQ), v);
}

__attribute__((target("avx"))) inline __m256 joined(const __m128 (&halves)[2]) noexcept
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(halves[0]), halves[1], 1);
}

// One bank's loop values in eight lanes.
struct OctLanes
{
    __m256 store, damp1, damp2, feedback;
};

__attribute__((target("avx"))) inline OctLanes octLanes(const CombLanes& c) noexcept
{
    return {joined(c.store), joined(c.damp1), joined(c.damp2), joined(c.feedback)};
}

__attribute__((target("avx"))) inline void keepStore(const OctLanes& o, CombLanes& c) noexcept
{
    c.store[0] = _mm256_castps256_ps128(o.store);
    c.store[1] = _mm256_extractf128_ps(o.store, 1);
}

// Eight samples from i on of the eight lines, as four combQuad calls would run them, in three
// steps: readOct takes the rows (flushed once, for the sum and the recursion alike), writes
// their sum and transposes them; stepOct runs one sample's recursion of the eight combs;
// writeOct transposes back and stores.
__attribute__((target("avx"))) inline void readOct(const CombRun& run, int i, __m256 (&r)[8]) noexcept
{
    __m256 s = _mm256_setzero_ps();
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k)
    {
        r[k] = flushed8(_mm256_loadu_ps(run.line[k] + i));
        s = _mm256_add_ps(s, r[k]);
    }
    _mm256_storeu_ps(run.sum + i, s);
    transpose8(r);
}

__attribute__((target("avx"))) inline void stepOct(__m256& r, OctLanes& o, const float& x) noexcept
{
    const __m256 b = _mm256_mul_ps(r, o.damp2);
    o.store = _mm256_add_ps(_mm256_mul_ps(o.store, o.damp1), b);
    r = _mm256_add_ps(_mm256_mul_ps(o.store, o.feedback), _mm256_broadcast_ss(&x));
}

// The eight inputs from i on times the gain, for stepOct to broadcast one by one from memory (a
// broadcast from a register would take the shuffle unit the transposes keep busy).
__attribute__((target("avx"))) inline void scaledOct(const CombRun& run, int i, float (&x)[8]) noexcept
{
    _mm256_store_ps(x, _mm256_mul_ps(_mm256_loadu_ps(run.x + i), _mm256_set1_ps(run.gain)));
}

__attribute__((target("avx"))) inline void writeOct(const CombRun& run, int i, __m256 (&r)[8]) noexcept
{
    transpose8(r);
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k)
        _mm256_storeu_ps(run.line[k] + i, r[k]);
}

// The three steps over eight samples at a time, as long as eight remain of the run's n;
// returns the samples done.
__attribute__((target("avx"))) int combOctsOne(const CombRun& r, int n) noexcept
{
    OctLanes o = octLanes(*r.c);
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        __m256 rows[8];
        alignas(32) float x[8];
        scaledOct(r, i, x);
        readOct(r, i, rows);
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j)
            stepOct(rows[j], o, x[j]);
        writeOct(r, i, rows);
    }
    keepStore(o, *r.c);
    return i;
}

// The same for two banks in one pass, their recursions sample by sample side by side: each
// recursion is a chain of dependent steps, and two chains in step keep the units busy where
// one after the other would each wait.
// Aligned to a cache line, so that the loop's speed does not move with what is linked before it.
__attribute__((target("avx"), aligned(64))) int combOctsTwo(const CombRun& a, const CombRun& b,
                                                            int n) noexcept
{
    OctLanes oa = octLanes(*a.c), ob = octLanes(*b.c);
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        __m256 ra[8], rb[8];
        alignas(32) float xa[8], xb[8];
        scaledOct(a, i, xa);
        scaledOct(b, i, xb);
        readOct(a, i, ra);
        readOct(b, i, rb);
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j)
        {
            stepOct(ra[j], oa, xa[j]);
            stepOct(rb[j], ob, xb[j]);
        }
        writeOct(a, i, ra);
        writeOct(b, i, rb);
    }
    keepStore(oa, *a.c);
    keepStore(ob, *b.c);
    return i;
}

template <size_t Banks> int combOcts(const CombRun (&runs)[Banks], int n) noexcept
{
    static_assert(Banks == 1 || Banks == 2);
    if constexpr (Banks == 1)
        return combOctsOne(runs[0], n);
    else
        return combOctsTwo(runs[0], runs[1], n);
}

// As the vector layer chose for this processor (lock-free).
bool hasAvx() noexcept
{
    return &vexa::vec::kernels() != &vexa::vec::baselineKernels;
}
#else
template <size_t Banks> int combOcts(const CombRun (&)[Banks], int) noexcept
{
    return 0;
}

bool hasAvx() noexcept
{
    return false;
}
#endif

// The last samples of a run, one by one.
inline void combSingles(float* const* line, int from, int to, const float* x, float gain, float* sum,
                        CombLanes& c) noexcept
{
    float store[8], damp1[8], damp2[8], feedback[8];
    for (int h = 0; h < 2; ++h)
    {
        _mm_storeu_ps(store + 4 * h, c.store[h]);
        _mm_storeu_ps(damp1 + 4 * h, c.damp1[h]);
        _mm_storeu_ps(damp2 + 4 * h, c.damp2[h]);
        _mm_storeu_ps(feedback + 4 * h, c.feedback[h]);
    }
    for (int i = from; i < to; ++i)
    {
        const float input = x[i] * gain;
        float s = 0.0f;
        for (int k = 0; k < 8; ++k)
        {
            const float b = ReverbLine::flushed(line[k][i]);
            store[k] = store[k] * damp1[k] + b * damp2[k];
            line[k][i] = store[k] * feedback[k] + input;
            s = s + b;
        }
        sum[i] = s;
    }
    for (int h = 0; h < 2; ++h)
        c.store[h] = _mm_loadu_ps(store + 4 * h);
}

// The runs' frames: eight at a time where the processor has the vector unit for it, then four,
// then one by one.
template <size_t Banks> void runLanes(const CombRun (&runs)[Banks], int run, bool avx) noexcept
{
    const int octs = avx ? combOcts(runs, run) : 0;
    for (const CombRun& r : runs)
    {
        int i = octs;
        for (; i + 4 <= run; i += 4)
            combQuad(r.line, i, r.x, r.gain, r.sum, *r.c);
        if (i < run)
            combSingles(r.line, i, run, r.x, r.gain, r.sum, *r.c);
    }
}
} // namespace

inline void comb::loadLanes(const comb* four, Lanes& lanes, int half) noexcept
{
    __m128 feedback = _mm_loadu_ps(four[0].m_loop), store = _mm_loadu_ps(four[1].m_loop);
    __m128 damp1 = _mm_loadu_ps(four[2].m_loop), damp2 = _mm_loadu_ps(four[3].m_loop);
    _MM_TRANSPOSE4_PS(feedback, store, damp1, damp2);
    lanes.feedback[half] = feedback;
    lanes.store[half] = store;
    lanes.damp1[half] = damp1;
    lanes.damp2[half] = damp2;
}

inline void comb::keepLanes(comb* four, const Lanes& lanes, int half) noexcept
{
    __m128 feedback = lanes.feedback[half], store = flushed4(lanes.store[half]);
    __m128 damp1 = lanes.damp1[half], damp2 = lanes.damp2[half];
    _MM_TRANSPOSE4_PS(feedback, store, damp1, damp2);
    _mm_storeu_ps(four[0].m_loop, feedback);
    _mm_storeu_ps(four[1].m_loop, store);
    _mm_storeu_ps(four[2].m_loop, damp1);
    _mm_storeu_ps(four[3].m_loop, damp2);
}

template <size_t Banks>
inline void comb::runWhole(comb* const* banks, const float* const* src, float* const* sum, int count,
                           const float* gains, Lanes* lanes, bool avx) noexcept
{
    CombRun runs[Banks];
    for (size_t bank = 0; bank < Banks; ++bank)
    {
        runs[bank].x = src[bank];
        runs[bank].gain = gains[bank];
        runs[bank].sum = sum[bank];
        runs[bank].c = &lanes[bank];
        for (int k = 0; k < 8; ++k)
            runs[bank].line[k] = banks[bank][k].openRun(count);
    }
    runLanes(runs, count, avx);
    for (size_t bank = 0; bank < Banks; ++bank)
        for (int k = 0; k < 8; ++k)
            banks[bank][k].closeRun(count);
}

template <size_t Banks>
inline void comb::runSplit(comb* const* banks, const float* const* src, float* const* sum, int count,
                           const float* gains, Lanes* lanes, bool avx) noexcept
{
    for (size_t bank = 0; bank < Banks; ++bank)
        for (int k = 0; k < 8; ++k)
            banks[bank][k].settle();
    for (int done = 0; done < count;)
    {
        // A run in which no line of any bank wraps; it is never longer than a line, so no comb
        // reads within it what it writes there.
        int run = count - done;
        CombRun runs[Banks];
        for (size_t bank = 0; bank < Banks; ++bank)
        {
            runs[bank].x = src[bank] + done;
            runs[bank].gain = gains[bank];
            runs[bank].sum = sum[bank] + done;
            runs[bank].c = &lanes[bank];
            for (int k = 0; k < 8; ++k)
                runs[bank].line[k] = banks[bank][k].runStart(run);
        }
        runLanes(runs, run, avx);
        for (size_t bank = 0; bank < Banks; ++bank)
            for (int k = 0; k < 8; ++k)
                banks[bank][k].skip(run);
        done += run;
    }
}

template <size_t Banks>
void comb::sumLanes(comb* const* banks, const float* const* src, float* const* sum, int count,
                    const float* gains) noexcept
{
    const bool avx = hasAvx();
    Lanes lanes[Banks];
    for (size_t bank = 0; bank < Banks; ++bank)
        for (int half = 0; half < 2; ++half)
            loadLanes(banks[bank] + 4 * half, lanes[bank], half);
    bool whole = true;
    for (size_t bank = 0; bank < Banks; ++bank)
        for (int k = 0; k < 8; ++k)
            whole = whole && banks[bank][k].opens(count);
    if (whole)
        runWhole<Banks>(banks, src, sum, count, gains, lanes, avx);
    else
        runSplit<Banks>(banks, src, sum, count, gains, lanes, avx);
    for (size_t bank = 0; bank < Banks; ++bank)
        for (int half = 0; half < 2; ++half)
            keepLanes(banks[bank] + 4 * half, lanes[bank], half);
}

bool comb::combSumLanes(comb* combs, const float* src, float* sum, int count, float gain) noexcept
{
    comb* const banks[1] = {combs};
    sumLanes<1>(banks, &src, &sum, count, &gain);
    return true;
}

bool comb::combSumLanesPair(comb* a, const float* srcA, float* sumA, comb* b, const float* srcB, float* sumB,
                            int count, float gainA, float gainB) noexcept
{
    comb* const banks[2] = {a, b};
    const float* const src[2] = {srcA, srcB};
    float* const sum[2] = {sumA, sumB};
    const float gains[2] = {gainA, gainB};
    sumLanes<2>(banks, src, sum, count, gains);
    return true;
}
#else
bool comb::combSumLanes(comb*, const float*, float*, int, float) noexcept
{
    return false;
}

bool comb::combSumLanesPair(comb*, const float*, float*, comb*, const float*, float*, int, float,
                            float) noexcept
{
    return false;
}
#endif
