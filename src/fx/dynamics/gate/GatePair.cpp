#include "fx/dynamics/gate/GatePair.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace
{
// Lanes [left, right, left, right]: the 1 kHz low-passes in 0 and 1, the 300 Hz ones in 2 and
// 3; the gains of the high and mid bands in one vector, the low band's in lanes 0 and 1 of a
// second.
struct Poles
{
    __m128 b0, a1, y;

    // y = b0 x - a1 y, as FiltOnePole forms it.
    __m128 tick(__m128 x) noexcept
    {
        y = _mm_sub_ps(_mm_mul_ps(b0, x), _mm_mul_ps(a1, y));
        return y;
    }
};

// aFlip and bFlip: the bits in which the closing terms differ from the opening ones.
struct Glides
{
    __m128 threshold, aOpen, aFlip, bOpen, bFlip, gain;

    // GateGlide::glideStep in each lane: |s| below the threshold closes.
    void step(__m128 s, __m128 absMask, __m128 floor) noexcept
    {
        const __m128 closing = _mm_cmplt_ps(_mm_and_ps(s, absMask), threshold);
        const __m128 a = _mm_xor_ps(aOpen, _mm_and_ps(closing, aFlip));
        const __m128 b = _mm_xor_ps(bOpen, _mm_and_ps(closing, bFlip));
        gain = _mm_add_ps(_mm_mul_ps(a, gain), b);
        gain = _mm_and_ps(gain, _mm_cmpge_ps(gain, floor));
    }
};

__m128 lanes(float l1k, float r1k, float l300, float r300) noexcept
{
    return _mm_setr_ps(l1k, r1k, l300, r300);
}

Poles polesOf(const GateChannel& l, const GateChannel& r, int first) noexcept
{
    const int k = first, m = first + 1;
    return {lanes(l.b0[k], r.b0[k], l.b0[m], r.b0[m]), lanes(l.a1[k], r.a1[k], l.a1[m], r.a1[m]),
            lanes(l.y[k], r.y[k], l.y[m], r.y[m])};
}

void keepPoles(const Poles& p, GateChannel& l, GateChannel& r, int first) noexcept
{
    alignas(16) float y[4];
    _mm_store_ps(y, p.y);
    l.y[first] = y[0];
    r.y[first] = y[1];
    l.y[first + 1] = y[2];
    r.y[first + 1] = y[3];
}

// Bands b and c of both channels (c < 0: lanes 2 and 3 unused, all 0).
Glides glidesOf(const GateChannel& l, const GateChannel& r, int b, int c) noexcept
{
    const auto pick = [&](auto field) noexcept
    {
        return c < 0 ? lanes(field(l, b), field(r, b), 0.0f, 0.0f)
                     : lanes(field(l, b), field(r, b), field(l, c), field(r, c));
    };
    using G = const GateChannel&;
    const __m128 aOpen = pick([](G g, int i) { return g.glide[i].a[0]; });
    const __m128 bOpen = pick([](G g, int i) { return g.glide[i].b[0]; });
    return {pick([](G g, int i) { return g.glide[i].threshold; }),
            aOpen,
            _mm_xor_ps(aOpen, pick([](G g, int i) { return g.glide[i].a[1]; })),
            bOpen,
            _mm_xor_ps(bOpen, pick([](G g, int i) { return g.glide[i].b[1]; })),
            pick([](G g, int i) { return g.gain[i]; })};
}

void keepGains(const Glides& g, GateChannel& l, GateChannel& r, int b, int c) noexcept
{
    alignas(16) float v[4];
    _mm_store_ps(v, g.gain);
    l.gain[b] = v[0];
    r.gain[b] = v[1];
    if (c >= 0)
    {
        l.gain[c] = v[2];
        r.gain[c] = v[3];
    }
}

// [l, r, l, r]
inline __m128 pairOf(const float* l, const float* r, unsigned i) noexcept
{
    const __m128 lr = _mm_unpacklo_ps(_mm_load_ss(l + i), _mm_load_ss(r + i));
    return _mm_movelh_ps(lr, lr);
}

// Self-keyed: both gates' detectors are their audio low-passes (same input, coefficients and
// states), so one set of poles serves both.
template <bool SelfKeyed> void runLanes(GateChannel& l, GateChannel& r, unsigned n) noexcept
{
    Poles detect = polesOf(l, r, 0);
    Poles audio = polesOf(l, r, 2);
    Glides highMid = glidesOf(l, r, 0, 1);
    Glides low = glidesOf(l, r, 2, -1);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 floor = _mm_set1_ps(GateGlide::kGainFloor);
    for (unsigned i = 0; i < n; ++i)
    {
        const __m128 x = pairOf(l.in, r.in, i);
        const __m128 key = SelfKeyed ? x : pairOf(l.key, r.key, i);
        const __m128 keyed = detect.tick(key);
        // The detector bands: key - lp1k and lp1k - lp300 of both channels, then lp300.
        highMid.step(_mm_sub_ps(_mm_movelh_ps(key, keyed), keyed), absMask, floor);
        low.step(_mm_movehl_ps(keyed, keyed), absMask, floor);
        const __m128 lp = SelfKeyed ? keyed : audio.tick(x);
        // (x - lp1k) gH and (lp1k - lp300) gM; then lp300 gL + the mid term, + the high term.
        const __m128 bands = _mm_mul_ps(_mm_sub_ps(_mm_movelh_ps(x, lp), lp), highMid.gain);
        const __m128 midLow =
            _mm_add_ps(_mm_mul_ps(_mm_movehl_ps(lp, lp), low.gain), _mm_movehl_ps(bands, bands));
        const __m128 y = _mm_add_ps(bands, midLow);
        _mm_store_ss(l.out + i, y);
        _mm_store_ss(r.out + i, _mm_shuffle_ps(y, y, _MM_SHUFFLE(1, 1, 1, 1)));
    }
    keepPoles(detect, l, r, 0);
    keepPoles(SelfKeyed ? detect : audio, l, r, 2);
    keepGains(highMid, l, r, 0, 1);
    keepGains(low, l, r, 2, -1);
}

bool detectorIsAudio(const GateChannel& c) noexcept
{
    return c.key == c.in && std::memcmp(c.b0, c.b0 + 2, 2 * sizeof(float)) == 0 &&
           std::memcmp(c.a1, c.a1 + 2, 2 * sizeof(float)) == 0 &&
           std::memcmp(c.y, c.y + 2, 2 * sizeof(float)) == 0;
}
} // namespace

bool GatePair::run(GateChannel& left, GateChannel& right, unsigned n) noexcept
{
    if (detectorIsAudio(left) && detectorIsAudio(right))
        runLanes<true>(left, right, n);
    else
        runLanes<false>(left, right, n);
    return true;
}
#else
bool GatePair::run(GateChannel&, GateChannel&, unsigned) noexcept
{
    return false;
}
#endif
