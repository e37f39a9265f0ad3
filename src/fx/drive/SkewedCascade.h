#pragma once

#include "fx/drive/PedalFused.h"
#include "fx/drive/PreampSection.h"

#include <immintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

// For units built for AVX2 with FMA (*Avx2.cpp) only. Two to four first- or second-order
// stages of two channels in the eight lanes of one vector, skewed: at step t the lanes of stage
// j take frame t - kSkew j, fed with what stage j - 1 gave kSkew steps before, so one set of
// vector operations steps every stage, and no frame waits on its own path through the chain.
// Each stage runs as one direct-form section, y = b0 u + b1 x1 + b2 x2 - a2 y2 - a1 y1, its
// unused coefficients 0; a glide after the last stage scales that stage's output. Lanes without
// a frame at a block's edges keep their state, so states and outputs do not depend on where
// blocks are cut. The one-poles, DC blockers and glides keep FusedTicks' bits, the biquads are
// within rounding of FusedSection.
namespace PedalStages::avx2
{
// One stage as a section; a glide as its gain b0, stepped to b0 decay + step per frame.
struct CascadeSlot
{
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float decay = 1.0f, step = 0.0f;
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
};

inline CascadeSlot slotOf(const DriveStages::DcBlock& s) noexcept
{
    return {1.0f, -1.0f, 0.0f, -s.R, 0.0f, 1.0f, 0.0f, s.x1, 0.0f, s.y, 0.0f};
}
inline void keepSlot(DriveStages::DcBlock& s, const CascadeSlot& c) noexcept
{
    s.x1 = c.x1;
    s.y = c.y1;
}
// c (x - x1 + y) as the section c x - c x1 + c y.
inline CascadeSlot slotOf(const DriveStages::HighPass& s) noexcept
{
    return {s.c, -s.c, 0.0f, -s.c, 0.0f, 1.0f, 0.0f, s.x1, 0.0f, s.y, 0.0f};
}
inline void keepSlot(DriveStages::HighPass& s, const CascadeSlot& c) noexcept
{
    s.x1 = c.x1;
    s.y = c.y1;
}
inline CascadeSlot slotOf(const DriveStages::LowPass& s) noexcept
{
    return {s.b0, 0.0f, 0.0f, s.a1, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, s.y, 0.0f};
}
inline void keepSlot(DriveStages::LowPass& s, const CascadeSlot& c) noexcept
{
    s.y = c.y1;
}
// The direct-form sections (FusedSection, DriveStages::Section, BiquadStage::Step).
template <class S>
concept DirectSection = requires(S& s)
{
    s.b0 + s.b1 + s.b2 + s.a1 + s.a2;
    s.x1 + s.x2 + s.y1 + s.y2;
};
template <DirectSection S> CascadeSlot slotOf(const S& s) noexcept
{
    return {s.b0, s.b1, s.b2, s.a1, s.a2, 1.0f, 0.0f, s.x1, s.x2, s.y1, s.y2};
}
template <DirectSection S> void keepSlot(S& s, const CascadeSlot& c) noexcept
{
    s.x1 = c.x1;
    s.x2 = c.x2;
    s.y1 = c.y1;
    s.y2 = c.y2;
}
inline CascadeSlot slotOf(const DriveStages::Glide& s) noexcept
{
    return {s.gain, 0.0f, 0.0f, 0.0f, 0.0f, 0.998f, s.step, 0.0f, 0.0f, 0.0f, 0.0f};
}
inline void keepSlot(DriveStages::Glide& s, const CascadeSlot& c) noexcept
{
    s.gain = c.b0;
}

// What enters the first stage: each frame as it is (NoFeed), or through a Feed's own stage, asked for
// every frame once and in order. quartet(t) and single(t) give what the feed reads beside frames t
// to t + 3 and beside frame t; step(x, that) turns frame x (in every lane of its half) into the
// first stage's input.
struct NoFeed
{
    static __m256 quartet(long) noexcept { return _mm256_setzero_ps(); }
    static __m256 single(long) noexcept { return _mm256_setzero_ps(); }
    static __m256 step(__m256 x, __m256) noexcept { return x; }
};

template <class S>
constexpr bool kCascadable = !std::is_same_v<S, DriveStages::Glide> && requires(S & s, CascadeSlot c)
{
    slotOf(s);
    keepSlot(s, c);
};

// How the edge steps around the steady loop are compiled: always inlined, or as the compiler
// chooses. Which is faster depends on the caller's whole block: most lose 3 to 13 % where the
// compiler leaves them out of line, the tube driver 2 % where they are forced in.
enum class Edges
{
    Inlined,
    Chosen
};

// Stages stages (2 to 4) of two channels, then their glide where Glided.
template <int Stages, bool Glided, Edges Edge> class SkewedCascade
{
public:
    static constexpr int kSkew = 4;
    static constexpr int kDepth = kSkew * (Stages - 1); // steps from a frame in to its output

    // Each chain's Stages stages and then (where Glided) its glide. Lanes 0 to 3 hold channel
    // A's stages, 4 to 7 channel B's.
    SkewedCascade(const CascadeSlot* a, const CascadeSlot* b) noexcept;
    void keep(CascadeSlot* a, CascadeSlot* b) const noexcept;

    // out may equal in; with Both false, channel B's output is not written.
    template <bool Both, class Feed = NoFeed>
    void run(const float* inA, float* outA, const float* inB, float* outB, unsigned n,
             Feed&& feed = {}) noexcept;

private:
    using Wide = __m256;
    struct State
    {
        Wide x1, x2, y1, y2, y3, y4;
    };
    Wide b0, b1, b2, a1, a2;
    Wide glideDecay, glideRise, glide; // the glides' gains in the last stage's lanes, else 1
    State s;

    // Each stage's input: x (the frame, in every lane of its half) in stage 0's lanes, the
    // output of stage j - 1 kSkew steps before (fed) in stage j's.
    static Wide inputOf(Wide x, Wide fed) noexcept
    {
        return _mm256_blend_ps(_mm256_permute_ps(fed, _MM_SHUFFLE(2, 1, 0, 3)), x, 0x11);
    }
    // The history's terms first, the feedback last: the input's path (rotation, blend, three
    // multiply-adds) spreads over kSkew steps, a2's over two, a1's is one multiply-add.
    [[gnu::always_inline]] Wide output(const State& at, Wide u) const noexcept
    {
        const Wide history = _mm256_fmadd_ps(b1, at.x1, _mm256_mul_ps(b2, at.x2));
        return _mm256_fnmadd_ps(a1, at.y1, _mm256_fnmadd_ps(a2, at.y2, _mm256_fmadd_ps(b0, u, history)));
    }
    [[gnu::always_inline]] static void shift(State& at, Wide u, Wide y) noexcept
    {
        at.x2 = at.x1;
        at.x1 = u;
        at.y4 = at.y3;
        at.y3 = at.y2;
        at.y2 = at.y1;
        at.y1 = y;
    }
    // A step with every lane's frame in the block: the last stage's output through its glide
    // (held where Settled).
    template <bool Settled> [[gnu::always_inline]] Wide advance(Wide x) noexcept
    {
        const Wide u = inputOf(x, s.y4);
        const Wide y = output(s, u);
        shift(s, u, y);
        if constexpr (!Settled)
            glide = _mm256_fmadd_ps(glide, glideDecay, glideRise);
        return _mm256_mul_ps(glide, y);
    }
    // The steps from kDepth on whose lanes all have a frame.
    template <bool Both, bool Settled, class Feed>
    [[gnu::always_inline]] void steady(const float* inA, float* outA, const float* inB, float* outB,
                                       unsigned n, Feed& feed) noexcept
    {
        const long frames = static_cast<long>(n);
        long t = kDepth;
        constexpr int last = Stages - 1;
        for (; t + 4 <= frames; t += 4)
        {
            const Wide x = _mm256_setr_m128(_mm_loadu_ps(inA + t), _mm_loadu_ps(inB + t));
            const Wide k = feed.quartet(t);
            const Wide y0 =
                advance<Settled>(feed.step(_mm256_permute_ps(x, 0x00), _mm256_permute_ps(k, 0x00)));
            const Wide y1 =
                advance<Settled>(feed.step(_mm256_permute_ps(x, 0x55), _mm256_permute_ps(k, 0x55)));
            const Wide y2 =
                advance<Settled>(feed.step(_mm256_permute_ps(x, 0xaa), _mm256_permute_ps(k, 0xaa)));
            const Wide y3 =
                advance<Settled>(feed.step(_mm256_permute_ps(x, 0xff), _mm256_permute_ps(k, 0xff)));
            // Lane `last` of each half of y0 .. y3, in order.
            const Wide o01 = last >= 2 ? _mm256_unpackhi_ps(y0, y1) : _mm256_unpacklo_ps(y0, y1);
            const Wide o23 = last >= 2 ? _mm256_unpackhi_ps(y2, y3) : _mm256_unpacklo_ps(y2, y3);
            const Wide o = last % 2 == 1 ? _mm256_shuffle_ps(o01, o23, _MM_SHUFFLE(3, 2, 3, 2))
                                         : _mm256_shuffle_ps(o01, o23, _MM_SHUFFLE(1, 0, 1, 0));
            _mm_storeu_ps(outA + t - kDepth, _mm256_castps256_ps128(o));
            if constexpr (Both)
                _mm_storeu_ps(outB + t - kDepth, _mm256_extractf128_ps(o, 1));
        }
        for (; t < frames; ++t)
        {
            const Wide y = advance<Settled>(
                feed.step(_mm256_setr_m128(_mm_set1_ps(inA[t]), _mm_set1_ps(inB[t])), feed.single(t)));
            alignas(32) float o[8];
            _mm256_store_ps(o, y);
            outA[t - kDepth] = o[last];
            if constexpr (Both)
                outB[t - kDepth] = o[4 + last];
        }
    }
    template <bool Both, bool Settled, class Feed>
    void runAs(const float* inA, float* outA, const float* inB, float* outB, unsigned n, Feed& feed) noexcept;
    template <bool Both, bool Settled, class Feed>
    void whole(const float* inA, float* outA, const float* inB, float* outB, unsigned n, Feed& feed) noexcept;
    template <bool Both, class Feed>
    void edges(const float* inA, float* outA, const float* inB, float* outB, unsigned n, long from, long to,
               Wide (&fed)[kSkew], Feed& feed) noexcept;
    // The lanes of stage j (bits j and j + 4) with a frame at step t of a block longer than
    // kDepth, t counted from its start (head) or from its end (t - n).
    static constexpr int laneMask(int t, bool head) noexcept
    {
        int m = 0;
        for (int j = 0; j < 4; ++j)
            if (head ? t >= kSkew * j : kSkew * j > t)
                m |= (1 << j) | (1 << (j + 4));
        return m;
    }
    // A step whose lanes without a frame keep their state: pick(old, new) takes new where a lane
    // has one. Returns the output.
    template <class Pick>
    [[gnu::always_inline]] Wide stepWhere(Wide x, Wide (&fed)[kSkew], Pick pick) noexcept
    {
        const Wide u = inputOf(x, fed[0]);
        const Wide y = output(s, u);
        State next = s;
        shift(next, u, y);
        s.x1 = pick(s.x1, next.x1);
        s.x2 = pick(s.x2, next.x2);
        s.y1 = pick(s.y1, next.y1);
        s.y2 = pick(s.y2, next.y2);
        s.y3 = pick(s.y3, next.y3);
        s.y4 = pick(s.y4, next.y4);
        for (int k = 0; k + 1 < kSkew; ++k)
            fed[k] = fed[k + 1];
        fed[kSkew - 1] = y;
        return y;
    }
    // The last stage's output y of frame f through its glide.
    template <bool Both> [[gnu::always_inline]] void store(Wide y, float* outA, float* outB, long f) noexcept
    {
        glide = _mm256_fmadd_ps(glide, glideDecay, glideRise);
        alignas(32) float o[8];
        _mm256_store_ps(o, _mm256_mul_ps(glide, y));
        outA[f] = o[Stages - 1];
        if constexpr (Both)
            outB[f] = o[4 + Stages - 1];
    }
    // An edge step on the lanes of Mask, its output stored at frame f where Store.
    template <int Mask, bool Store, bool Both>
    [[gnu::always_inline]] void edgeStep(Wide x, Wide (&fed)[kSkew], float* outA, float* outB,
                                         long f) noexcept
    {
        const Wide y =
            stepWhere(x, fed, [](Wide old, Wide now) noexcept { return _mm256_blend_ps(old, now, Mask); });
        if constexpr (Store)
            store<Both>(y, outA, outB, f);
    }
    // The first kDepth steps of a block longer than kDepth (frames T), which store nothing yet.
    template <bool Both, class Feed, int... T>
    [[gnu::always_inline]] void headSteps(std::integer_sequence<int, T...>, const float* inA, float* outA,
                                          const float* inB, float* outB, Wide (&fed)[kSkew],
                                          Feed& feed) noexcept
    {
        (edgeStep<laneMask(T, true), false, Both>(
             feed.step(_mm256_setr_m128(_mm_set1_ps(inA[T]), _mm_set1_ps(inB[T])), feed.single(T)), fed, outA,
             outB, 0),
         ...);
    }
    // The last kDepth steps, which drain the stages into frames from + E.
    template <bool Both, int... E>
    [[gnu::always_inline]] void tailSteps(std::integer_sequence<int, E...>, Wide (&fed)[kSkew], float* outA,
                                          float* outB, long from) noexcept
    {
        (edgeStep<laneMask(E, false), true, Both>(_mm256_setzero_ps(), fed, outA, outB, from + E), ...);
    }
};

template <int Stages, bool Glided, Edges Edge>
[[gnu::always_inline]] inline SkewedCascade<Stages, Glided, Edge>::SkewedCascade(
    const CascadeSlot* a, const CascadeSlot* b) noexcept
{
    static_assert(Stages >= 2 && Stages <= 4);
    // Built from registers, not through memory: scalar stores read back as a vector stall.
    const auto wide = [&](float CascadeSlot::*f) noexcept
    {
        const auto at = [&](const CascadeSlot* c, int j) noexcept { return j < Stages ? c[j].*f : 0.0f; };
        return _mm256_setr_ps(at(a, 0), at(a, 1), at(a, 2), at(a, 3), at(b, 0), at(b, 1), at(b, 2), at(b, 3));
    };
    b0 = wide(&CascadeSlot::b0);
    b1 = wide(&CascadeSlot::b1);
    b2 = wide(&CascadeSlot::b2);
    a1 = wide(&CascadeSlot::a1);
    a2 = wide(&CascadeSlot::a2);
    s.x1 = wide(&CascadeSlot::x1);
    s.x2 = wide(&CascadeSlot::x2);
    s.y1 = wide(&CascadeSlot::y1);
    s.y2 = wide(&CascadeSlot::y2);
    s.y3 = s.y2;
    s.y4 = s.y2;
    // The glides in the last stage's lanes; 1 and no change elsewhere.
    const auto glides8 = [&](float CascadeSlot::*f, float other) noexcept
    {
        const auto at = [&](int c, int j) noexcept
        { return Glided && j == Stages - 1 ? (c == 0 ? a : b)[Stages].*f : other; };
        return _mm256_setr_ps(at(0, 0), at(0, 1), at(0, 2), at(0, 3), at(1, 0), at(1, 1), at(1, 2), at(1, 3));
    };
    glide = glides8(&CascadeSlot::b0, 1.0f);
    glideDecay = glides8(&CascadeSlot::decay, 1.0f);
    glideRise = glides8(&CascadeSlot::step, 0.0f);
}

template <int Stages, bool Glided, Edges Edge>
[[gnu::always_inline]] inline void SkewedCascade<Stages, Glided, Edge>::keep(CascadeSlot* a,
                                                                             CascadeSlot* b) const noexcept
{
    alignas(32) float v[5][8];
    _mm256_store_ps(v[0], s.x1);
    _mm256_store_ps(v[1], s.x2);
    _mm256_store_ps(v[2], s.y1);
    _mm256_store_ps(v[3], s.y2);
    _mm256_store_ps(v[4], glide);
    for (int j = 0; j < Stages; ++j)
        for (int c = 0; c < 2; ++c)
        {
            CascadeSlot& x = c == 0 ? a[j] : b[j];
            const int l = c * 4 + j;
            x.x1 = v[0][l];
            x.x2 = v[1][l];
            x.y1 = v[2][l];
            x.y2 = v[3][l];
        }
    if constexpr (Glided)
    {
        a[Stages].b0 = v[4][Stages - 1];
        b[Stages].b0 = v[4][4 + Stages - 1];
    }
}

// Steps `from` to `to` - 1, each lane stepping only where its frame is in the block; fed holds the
// last kSkew steps' outputs, the latest last.
template <int Stages, bool Glided, Edges Edge>
template <bool Both, class Feed>
[[gnu::always_inline]] inline void
SkewedCascade<Stages, Glided, Edge>::edges(const float* inA, float* outA, const float* inB, float* outB,
                                           unsigned n, long from, long to, Wide (&fed)[kSkew],
                                           Feed& feed) noexcept
{
    const long frames = static_cast<long>(n);
    const __m256i lag = _mm256_setr_epi32(0, kSkew, 2 * kSkew, 3 * kSkew, 0, kSkew, 2 * kSkew, 3 * kSkew);
    const __m256i count = _mm256_set1_epi32(static_cast<int>(n));
    for (long t = from; t < to; ++t)
    {
        const __m256i f = _mm256_sub_epi32(_mm256_set1_epi32(static_cast<int>(t)), lag);
        const Wide mask = _mm256_castsi256_ps(
            _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), f), _mm256_cmpgt_epi32(count, f)));
        const Wide x =
            t < frames ? feed.step(_mm256_setr_m128(_mm_set1_ps(inA[t]), _mm_set1_ps(inB[t])), feed.single(t))
                       : _mm256_setzero_ps();
        const Wide y = stepWhere(
            x, fed, [mask](Wide old, Wide now) noexcept { return _mm256_blendv_ps(old, now, mask); });
        const long out = t - kDepth;
        if (out >= 0 && out < frames)
            store<Both>(y, outA, outB, out);
    }
}

template <int Stages, bool Glided, Edges Edge>
template <bool Both, class Feed>
void SkewedCascade<Stages, Glided, Edge>::run(const float* inA, float* outA, const float* inB, float* outB,
                                              unsigned n, Feed&& feed) noexcept
{
    // A glide at its fixed point keeps its gain: the block multiplies by it.
    alignas(32) float g[8];
    _mm256_store_ps(g, _mm256_xor_ps(glide, _mm256_fmadd_ps(glide, glideDecay, glideRise)));
    if (g[Stages - 1] == 0.0f && g[4 + Stages - 1] == 0.0f)
        runAs<Both, true>(inA, outA, inB, outB, n, feed);
    else
        runAs<Both, false>(inA, outA, inB, outB, n, feed);
}

template <int Stages, bool Glided, Edges Edge>
template <bool Both, bool Settled, class Feed>
void SkewedCascade<Stages, Glided, Edge>::runAs(const float* inA, float* outA, const float* inB, float* outB,
                                                unsigned n, Feed& feed) noexcept
{
    // On copies, which stay in registers (the outputs could alias the members).
    SkewedCascade local = *this;
    std::remove_cvref_t<Feed> localFeed = feed;
    local.whole<Both, Settled>(inA, outA, inB, outB, n, localFeed);
    *this = local;
    feed = localFeed;
}

template <int Stages, bool Glided, Edges Edge>
template <bool Both, bool Settled, class Feed>
[[gnu::always_inline]] inline void SkewedCascade<Stages, Glided, Edge>::whole(const float* inA, float* outA,
                                                                              const float* inB, float* outB,
                                                                              unsigned n, Feed& feed) noexcept
{
    const long frames = static_cast<long>(n);
    Wide fed[kSkew] = {s.y4, s.y3, s.y2, s.y1};
    if (frames <= kDepth)
    {
        edges<Both>(inA, outA, inB, outB, n, 0, frames + kDepth, fed, feed);
        return;
    }
    constexpr auto steps = std::make_integer_sequence<int, kDepth>{};
    // Where the compiler chooses, through a lambda: a member function it leaves out of line.
    if constexpr (Edge == Edges::Inlined)
        headSteps<Both>(steps, inA, outA, inB, outB, fed, feed);
    else
        [&](auto t) noexcept { headSteps<Both>(t, inA, outA, inB, outB, fed, feed); }(steps);
    // From here every lane's frame is in the block, and the states' last outputs are the ones fed.
    steady<Both, Settled>(inA, outA, inB, outB, n, feed);
    fed[0] = s.y4;
    fed[1] = s.y3;
    fed[2] = s.y2;
    fed[3] = s.y1;
    if constexpr (Edge == Edges::Inlined)
        tailSteps<Both>(steps, fed, outA, outB, frames - kDepth);
    else
        [&](auto t) noexcept { tailSteps<Both>(t, fed, outA, outB, frames - kDepth); }(steps);
}

// A chain through the cascade: two to four cascadable stages, then a glide or not, then a fixed
// gain or not (after the block, as it is stateless); Edge as SkewedCascade takes it.
template <Edges Edge> struct CascadeOf
{
    template <class... S> using Last = std::tuple_element_t<sizeof...(S) - 1, std::tuple<S...>>;
    template <class... S> static constexpr bool kGlided = std::is_same_v<Last<S...>, DriveStages::Glide>;
    template <class... S> static constexpr bool kScaled = std::is_same_v<Last<S...>, DriveStages::Scale>;
    template <class... S>
    static constexpr int kStages = static_cast<int>(sizeof...(S)) - (kGlided<S...> ? 1 : 0);
    // The stages before the glide (or all) cascadable, the glide only last.
    template <class... S> static constexpr bool stagesFit() noexcept
    {
        constexpr bool cascadable[] = {kCascadable<S>...};
        for (int i = 0; i < kStages<S...>; ++i)
            if (!cascadable[i])
                return false;
        return kStages<S...> >= 2 && kStages<S...> <= 4;
    }
    template <class... S> static constexpr bool fits() noexcept
    {
        if constexpr (kScaled<S...>)
            return [&]<std::size_t... I>(std::index_sequence<I...>) noexcept
            {
                return stagesFit<std::tuple_element_t<I, std::tuple<S...>>...>();
            }
        (std::make_index_sequence<sizeof...(S) - 1>{});
        else return stagesFit<S...>();
    }
    template <class... S> static constexpr bool kFits = fits<S...>();

    template <class... S>
    static void runTwin(float* x, float* y, unsigned n, std::tuple<S&...> a, std::tuple<S&...> b) noexcept
    {
        runTwinFed(x, y, n, NoFeed{}, a, b);
    }
    // runTwin with each frame through feed (as SkewedCascade takes it) before the first stage.
    template <class Feed, class... S>
    static void runTwinFed(float* x, float* y, unsigned n, Feed&& feed, std::tuple<S&...> a,
                           std::tuple<S&...> b) noexcept
    {
        if constexpr (kScaled<S...>)
        {
            constexpr std::size_t k = sizeof...(S) - 1;
            runTwinFed(x, y, n, feed, DriveStages::headOf<k>(a), DriveStages::headOf<k>(b));
            scale(x, n, std::get<k>(a));
            scale(y, n, std::get<k>(b));
        }
        else
        {
            std::array<CascadeSlot, sizeof...(S)> sa = slotsOf(a), sb = slotsOf(b);
            SkewedCascade<kStages<S...>, kGlided<S...>, Edge> c(sa.data(), sb.data());
            c.template run<true>(x, x, y, y, n, feed);
            c.keep(sa.data(), sb.data());
            keepAll(a, sa);
            keepAll(b, sb);
        }
    }
    // One chain: its copy in the other lanes, which write nothing.
    template <class... S> static void run(float* x, unsigned n, std::tuple<S&...> a) noexcept
    {
        if constexpr (kScaled<S...>)
        {
            constexpr std::size_t k = sizeof...(S) - 1;
            run(x, n, DriveStages::headOf<k>(a));
            scale(x, n, std::get<k>(a));
        }
        else
        {
            std::array<CascadeSlot, sizeof...(S)> sa = slotsOf(a), sb = sa;
            SkewedCascade<kStages<S...>, kGlided<S...>, Edge> c(sa.data(), sb.data());
            c.template run<false>(x, x, x, x, n);
            c.keep(sa.data(), sb.data());
            keepAll(a, sa);
        }
    }

private:
    static void scale(float* x, unsigned n, const DriveStages::Scale& s) noexcept
    {
        DriveStages::eachSample(x, n, [g = s.gain](auto v) noexcept { return g * v; });
    }
    template <class... S> static std::array<CascadeSlot, sizeof...(S)> slotsOf(std::tuple<S&...> a) noexcept
    {
        return [&]<std::size_t... I>(std::index_sequence<I...>) noexcept
        {
            return std::array<CascadeSlot, sizeof...(S)>{slotOf(std::get<I>(a))...};
        }
        (std::index_sequence_for<S...>{});
    }
    template <class... S>
    static void keepAll(std::tuple<S&...> a, const std::array<CascadeSlot, sizeof...(S)>& slots) noexcept
    {
        [&]<std::size_t... I>(std::index_sequence<I...>) noexcept
        {
            (keepSlot(std::get<I>(a), slots[I]), ...);
        }
        (std::index_sequence_for<S...>{});
    }
};

using Cascade = CascadeOf<Edges::Inlined>;

// Ticks with the stages after the curve through the cascade where they fit it.
template <Edges Edge> struct CascadeTicksOf : Ticks
{
    using Backs = CascadeOf<Edge>;
};
using CascadeTicks = CascadeTicksOf<Edges::Inlined>;

// Hold (VoicedDrive's stage adapter) for the fronts only, where the backs all run through the
// cascade, which reads and keeps their states itself: holding them too copies them twice a block.
struct HoldFronts
{
    template <class F, class B, class Go> static void adapt(F fronts, B backs, Go&& go) noexcept
    {
        Hold::adapt(fronts, std::tuple<>{}, [&](auto heldFronts, auto) noexcept { go(heldFronts, backs); });
    }
};
} // namespace PedalStages::avx2
