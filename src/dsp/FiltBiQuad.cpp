/*
 * Designs second-order filters and runs them through two recursions with separate memories. A
 * setter computes unnormalised terms, store() divides them by a0 and rejects non-finite results,
 * and setCoeffs() updates the coefficients of both paths without touching their state. The
 * process() family keeps s1 and s2 in double, while the vDSP family keeps the last two inputs and
 * outputs in float. The multi-filter calls copy state out of the objects, advance it and put it
 * back at the end.
 */
#include "dsp/FiltBiQuad.h"

#include "dsp/BlockChunks.h"
#include "platform/VectorDSP.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// The quantities every cookbook design shares, with the precision each one is taken in.
struct Design
{
    float A;     // 10^(gain/40)
    double cosw; // cos(w0)
    double sinw; // sin(w0)
    float alpha; // sin(w0) / (2 Q)

    Design(float gain, float fc, float Q) noexcept
    {
        // Dividing by 40 makes A the square root of the linear gain, because the peaking and shelf
        // designs reach A * A. For 12 dB, A is about 1.995 and A * A about 3.98.
        A = static_cast<float>(std::pow(10.0, static_cast<double>(gain / 40.0f)));
        const float w0 = LibCommon::twoPi * fc / LibCommon::sampleRate;
        cosw = std::cos(static_cast<double>(w0));
        sinw = std::sin(static_cast<double>(w0));
        alpha = static_cast<float>(sinw / (2.0 * static_cast<double>(Q)));
    }
};

// Cookbook shelf term 2 sqrt(A) alpha, with the shelf slope S = s / 4.
double shelfBeta(const Design& d, float s) noexcept
{
    const double A = d.A;
    const double S = static_cast<double>(s * 0.25f);
    // At s = 4, S is 1 and the slope term vanishes, leaving sqrt(2). With larger s and a large
    // enough gain the root's argument turns negative; the NaN then reaches store(), which drops
    // the design.
    return 2.0 * std::sqrt(A) * (d.sinw / 2.0) * std::sqrt((A + 1.0 / A) * (1.0 / S - 1.0) + 2.0);
}
} // namespace

// Divides by the a0 term and writes both coefficient copies. A design that comes out non-finite
// (Q = 0, a shelf slope of 0, negative shelf gains) leaves the previous coefficients in place.
void FiltBiQuad::store(double nb0, double nb1, double nb2, double na1, double na2, double na0) noexcept
{
    const float c[5] = {static_cast<float>(nb0 / na0), static_cast<float>(nb1 / na0),
                        static_cast<float>(nb2 / na0), static_cast<float>(na1 / na0),
                        static_cast<float>(na2 / na0)};
    // All five values are checked after rounding to float and before any is written, so a rejected
    // design can't leave a mixture of old and new coefficients.
    for (float v : c)
        if (!std::isfinite(v))
            return;
    setCoeffs(c[0], c[1], c[2], c[3], c[4]);
}

void FiltBiQuad::storePeaking(float A, float alph, double cosw) noexcept
{
    // At the centre frequency the gain is aA / aOverA = A * A. With A = 1 the numerator equals the
    // denominator and the filter is flat.
    const double aA = static_cast<double>(alph) * A;
    const double aOverA = static_cast<double>(alph) / A;
    store(1.0 + aA, -2.0 * cosw, 1.0 - aA, -2.0 * cosw, 1.0 - aOverA, 1.0 + aOverA);
}

void FiltBiQuad::setPK(float gain, float fc, float Q) noexcept
{
    const Design d(gain, fc, Q);
    storePeaking(d.A, d.alpha, d.cosw);
}

void FiltBiQuad::setLP(float gain, float fc, float Q) noexcept
{
    const Design d(gain, fc, Q);
    // At 0 Hz the numerator sums to 2b and the denominator to 2(1 - cosw), so the passband gain is
    // A: a gain argument of 12 lifts it by 6 dB.
    const double b = d.A * (1.0 - d.cosw);
    store(b / 2.0, b, b / 2.0, -2.0 * d.cosw, 1.0 - d.alpha, 1.0 + d.alpha);
}

void FiltBiQuad::setHP(float gain, float fc, float Q) noexcept
{
    const Design d(gain, fc, Q);
    // Mirrors the low-pass: the gain is A at the Nyquist frequency, and the coefficients b/2, -b,
    // b/2 cancel at 0 Hz.
    const double b = d.A * (1.0 + d.cosw);
    store(b / 2.0, -b, b / 2.0, -2.0 * d.cosw, 1.0 - d.alpha, 1.0 + d.alpha);
}

void FiltBiQuad::setBP(float gain, float fc, float Q) noexcept
{
    const Design d(gain, fc, Q);
    // The gain is A at the centre whatever Q is; b and -b cancel at 0 Hz and at the Nyquist
    // frequency.
    const double b = static_cast<double>(d.A) * d.alpha;
    store(b, 0.0, -b, -2.0 * d.cosw, 1.0 - d.alpha, 1.0 + d.alpha);
}

void FiltBiQuad::setLS(float gain, float fc, float s) noexcept
{
    // The Q of 1 is only a filler: shelfBeta() works from sinw, and d.alpha isn't used here.
    const Design d(gain, fc, 1.0f);
    const double A = d.A, cs = d.cosw, beta = shelfBeta(d, s);
    // The gain is A * A at 0 Hz and 1 at the Nyquist frequency, so 6 dB gives A of about 1.41 and
    // a low end of about 2.0.
    store(A * ((A + 1) - (A - 1) * cs + beta), 2 * A * ((A - 1) - (A + 1) * cs),
          A * ((A + 1) - (A - 1) * cs - beta), -2 * ((A - 1) + (A + 1) * cs), (A + 1) + (A - 1) * cs - beta,
          (A + 1) + (A - 1) * cs + beta);
}

void FiltBiQuad::setHS(float gain, float fc, float s) noexcept
{
    const Design d(gain, fc, 1.0f);
    const double A = d.A, cs = d.cosw, beta = shelfBeta(d, s);
    // The low shelf with the signs of cs and of the two middle terms flipped, which moves the A *
    // A gain to the Nyquist end and leaves 1 at 0 Hz.
    store(A * ((A + 1) + (A - 1) * cs + beta), -2 * A * ((A - 1) + (A + 1) * cs),
          A * ((A + 1) + (A - 1) * cs - beta), 2 * ((A - 1) - (A + 1) * cs), (A + 1) - (A - 1) * cs - beta,
          (A + 1) - (A - 1) * cs + beta);
}

void FiltBiQuad::setSH(double g1, double g2, double fc) noexcept
{
    const double d = static_cast<float>(std::sqrt(g1 * g2));
    const double e = g1 * g1 + g2 * g2;
    // For positive gains this is (g1 - g2) squared, up to rounding. Equal gains can make it 0; h
    // then stays 0 and the filter is a flat gain of g1.
    const double den = e - 2.0 * d * d;
    float h = 0.0f;
    if (den != 0.0)
    {
        const double x = static_cast<float>((g2 * g2 - g1 * g1) / den);
        // |x| < 1 only from rounding when g1 and g2 nearly agree, where h tends to 0.
        if (!(x * x < 1.0))
            h = static_cast<float>(x - (x > 0.0 ? 1.0 : -1.0) * std::sqrt(x * x - 1.0));
    }
    const double c = fc / LibCommon::sampleRate * pi * 0.5;
    const float t = static_cast<float>(std::sin(c - pi / 4.0) / std::sin(c + pi / 4.0));
    const float o = static_cast<float>(((g1 - g2) * h + (g1 + g2)) * 0.5);
    const float r = static_cast<float>(((g1 + g2) * h + (g1 - g2)) * 0.5);
    const float den2 = h * t + 1.0f;
    // The factors with t cancel at both ends, so fc moves only the transition. With h = 1/3, o = 2
    // and r = -2/3, the gain is (o + r) / (1 + h) = 1 at 0 Hz and (o - r) / (1 - h) = 4 at
    // Nyquist.
    store((t * r + o) / den2, (o * t + r) / den2, 0.0, (h + t) / den2, 0.0, 1.0);
}

void FiltBiQuad::setFixPK(float fc, float Q) noexcept
{
    // Only the centre terms are stored; the running coefficients change at the next
    // setFixPKGain(). They depend on the sample rate, so a rate change needs this call again.
    w0 = (LibCommon::pi + LibCommon::pi) * fc / LibCommon::sampleRate;
    alpha = static_cast<float>(std::sin(static_cast<double>(w0)) / (2.0 * static_cast<double>(Q)));
    cosw0 = static_cast<float>(std::cos(static_cast<double>(w0)));
}

void FiltBiQuad::setFixPKGain(float targetDb) noexcept
{
    // The glide counts calls, not samples, so its speed in time depends on the block length. From
    // 0 towards 10 dB the gain goes 0.1, 0.199 and so on, covering about 63 % in 100 calls.
    fixGainDb = static_cast<float>(fixGainDb + static_cast<double>(targetDb - fixGainDb) * 0.01);
    const float A = static_cast<float>(std::pow(10.0, static_cast<double>(fixGainDb / 40.0f)));
    storePeaking(A, alpha, cosw0);
}

void FiltBiQuad::setCoeffs(float nb0, float nb1, float nb2, float na1, float na2) noexcept
{
    a0 = 1.0f;
    b0 = nb0;
    b1 = nb1;
    b2 = nb2;
    a1 = na1;
    a2 = na2;
    // Without this copy vDSP_process() and blockStep() would go on with the previous coefficients.
    setBiQuadCoefForVDSP();
}

void FiltBiQuad::setBiQuadCoefForVDSP() noexcept
{
    vdspCoeffs[0] = b0;
    vdspCoeffs[1] = b1;
    vdspCoeffs[2] = b2;
    vdspCoeffs[3] = a1;
    vdspCoeffs[4] = a2;
}

void FiltBiQuad::clear() noexcept
{
    setCoeffs(1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    // The stored centre is lost as well, so setFixPK() has to run again before setFixPKGain().
    w0 = alpha = cosw0 = fixGainDb = 0.0f;
    clearBuffer();
}

void FiltBiQuad::clearBuffer() noexcept
{
    s1 = s2 = 0.0;
    clearBlockHistory();
}

void FiltBiQuad::clearBlockHistory() noexcept
{
    inHistory[0] = inHistory[1] = 0.0f;
    outHistory[0] = outHistory[1] = 0.0f;
}

float FiltBiQuad::tick(float x) noexcept
{
    // The output is rounded to float before it feeds back, whereas process() feeds back the double
    // value. The two share s1 and s2 but can differ in the last bits.
    const float y = static_cast<float>(static_cast<double>(b0 * x) + s1);
    s1 = static_cast<double>(b1 * x) + s2 - static_cast<double>(a1 * y);
    s2 = static_cast<double>(b2 * x - a2 * y);
    return y;
}

void FiltBiQuad::process(const float* in, float* out, unsigned n) noexcept
{
    for (unsigned i = 0; i < n; ++i)
    {
        // Read before out[i] is written, which lets in and out be the same buffer.
        const float x = in[i];
        const double y = static_cast<double>(b0 * x) + s1;
        out[i] = static_cast<float>(y);
        // s1 takes the old s2, so it must be updated first.
        s1 = static_cast<double>(b1 * x) + s2 - y * a1;
        s2 = static_cast<double>(b2 * x) - y * a2;
    }
}

namespace
{
#if defined(__SSE2__)
// Four process() recursions, one a lane.
struct TdfLanes
{
    // Four floats fill one register but four doubles need two: Low holds filters 0 and 1, High
    // holds filters 2 and 3.
    __m128 b0, b1, b2;
    __m128d a1Low, a1High, a2Low, a2High, s1Low, s1High, s2Low, s2High;

    void take(FiltBiQuad* const* filters) noexcept
    {
        BiquadTdfStep st[4];
        for (int k = 0; k < 4; ++k)
            st[k] = filters[k]->tdfStep();
        b0 = _mm_setr_ps(st[0].b0, st[1].b0, st[2].b0, st[3].b0);
        b1 = _mm_setr_ps(st[0].b1, st[1].b1, st[2].b1, st[3].b1);
        b2 = _mm_setr_ps(st[0].b2, st[1].b2, st[2].b2, st[3].b2);
        // Widening a1 and a2 to double matches process(), where the double y promotes them in the
        // product.
        a1Low = _mm_setr_pd(st[0].a1, st[1].a1);
        a1High = _mm_setr_pd(st[2].a1, st[3].a1);
        a2Low = _mm_setr_pd(st[0].a2, st[1].a2);
        a2High = _mm_setr_pd(st[2].a2, st[3].a2);
        s1Low = _mm_setr_pd(st[0].s1, st[1].s1);
        s1High = _mm_setr_pd(st[2].s1, st[3].s1);
        s2Low = _mm_setr_pd(st[0].s2, st[1].s2);
        s2High = _mm_setr_pd(st[2].s2, st[3].s2);
    }

    void keep(FiltBiQuad* const* filters) const noexcept
    {
        alignas(16) double s1[4], s2[4];
        _mm_store_pd(s1, s1Low);
        _mm_store_pd(s1 + 2, s1High);
        _mm_store_pd(s2, s2Low);
        _mm_store_pd(s2 + 2, s2High);
        for (int k = 0; k < 4; ++k)
        {
            // Starts from the filter's current step so that only the two state values are
            // replaced.
            BiquadTdfStep st = filters[k]->tdfStep();
            st.s1 = s1[k];
            st.s2 = s2[k];
            filters[k]->keepTdfState(st);
        }
    }

    static __m128d low(__m128 v) noexcept { return _mm_cvtps_pd(v); }
    // The conversion to double reads only the lower two floats, so the upper pair is moved down
    // first.
    static __m128d high(__m128 v) noexcept { return _mm_cvtps_pd(_mm_movehl_ps(v, v)); }

    __m128 tick(__m128 x) noexcept
    {
        const __m128 p0 = _mm_mul_ps(b0, x), p1 = _mm_mul_ps(b1, x), p2 = _mm_mul_ps(b2, x);
        // y stays in double for the feedback below and is rounded only on return, as in process().
        const __m128d yLow = _mm_add_pd(low(p0), s1Low), yHigh = _mm_add_pd(high(p0), s1High);
        s1Low = _mm_sub_pd(_mm_add_pd(low(p1), s2Low), _mm_mul_pd(yLow, a1Low));
        s1High = _mm_sub_pd(_mm_add_pd(high(p1), s2High), _mm_mul_pd(yHigh, a1High));
        // Comes after the s1 update, which still needs the previous s2.
        s2Low = _mm_sub_pd(low(p2), _mm_mul_pd(yLow, a2Low));
        s2High = _mm_sub_pd(high(p2), _mm_mul_pd(yHigh, a2High));
        return _mm_movelh_ps(_mm_cvtpd_ps(yLow), _mm_cvtpd_ps(yHigh));
    }

    // Four frames from i of each filter's buffer, as rows of one frame each.
    static void loadRows(float* const* buffers, unsigned i, __m128 rows[4]) noexcept
    {
        for (int k = 0; k < 4; ++k)
            rows[k] = _mm_loadu_ps(buffers[k] + i);
        // Before this, row k holds four successive frames of filter k; after it, row t holds frame
        // i + t of all four filters, which is what tick() takes.
        _MM_TRANSPOSE4_PS(rows[0], rows[1], rows[2], rows[3]);
    }

    static void storeRows(float* const* buffers, unsigned i, __m128 rows[4]) noexcept
    {
        _MM_TRANSPOSE4_PS(rows[0], rows[1], rows[2], rows[3]);
        for (int k = 0; k < 4; ++k)
            _mm_storeu_ps(buffers[k] + i, rows[k]);
    }
};
#endif

// Four filters a group, one filter a lane: the recursion's steps are the scalar ones lane by
// lane (products in single precision, the state in double), so each lane keeps its own bits.
template <size_t Groups>
void processGroups(FiltBiQuad* const* filters, float* const* buffers, unsigned n) noexcept
{
#if defined(__SSE2__)
    TdfLanes lanes[Groups];
    for (size_t g = 0; g < Groups; ++g)
        lanes[g].take(filters + 4 * g);
    unsigned i = 0;
    // With n = 10 this loop handles frames 0 to 7 and the single-frame loop below handles 8 and 9.
    for (; i + 4 <= n; i += 4)
    {
        __m128 rows[Groups][4];
        for (size_t g = 0; g < Groups; ++g)
            lanes[g].loadRows(buffers + 4 * g, i, rows[g]);
        // Frames must advance in order within a group because each tick needs the state of the one
        // before. The groups are independent, so their ticks can overlap in the processor.
        for (int t = 0; t < 4; ++t)
            for (size_t g = 0; g < Groups; ++g)
                rows[g][t] = lanes[g].tick(rows[g][t]);
        for (size_t g = 0; g < Groups; ++g)
            TdfLanes::storeRows(buffers + 4 * g, i, rows[g]);
    }
    for (; i < n; ++i)
        for (size_t g = 0; g < Groups; ++g)
        {
            float* const* b = buffers + 4 * g;
            alignas(16) float y[4];
            // The remaining frames go through the same lanes, so the state and rounding don't
            // depend on how n divides by four.
            _mm_store_ps(y, lanes[g].tick(_mm_setr_ps(b[0][i], b[1][i], b[2][i], b[3][i])));
            for (int k = 0; k < 4; ++k)
                b[k][i] = y[k];
        }
    for (size_t g = 0; g < Groups; ++g)
        lanes[g].keep(filters + 4 * g);
#else
    for (size_t k = 0; k < 4 * Groups; ++k)
        filters[k]->process(buffers[k], buffers[k], n);
#endif
}
} // namespace

// The filters must be distinct objects with buffers that don't overlap. Several frames of every
// buffer are read before any is written back, so two filters on one buffer would not act in
// series.
void FiltBiQuad::processFour(FiltBiQuad* const filters[4], float* const buffers[4], unsigned n) noexcept
{
    processGroups<1>(filters, buffers, n);
}

void FiltBiQuad::processEight(FiltBiQuad* const filters[8], float* const buffers[8], unsigned n) noexcept
{
    processGroups<2>(filters, buffers, n);
}

void FiltBiQuad::vDSP_process(const float* in, float* out, unsigned n) noexcept
{
    // Runs in chunks through stack buffers that carry the two history samples in front.
    float x[BlockChunks::kFrames + 2];
    float y[BlockChunks::kFrames + 2];
    const auto piece = [&](unsigned done, unsigned m) noexcept
    {
        // Index 0 is the older sample and index 1 the newer, the order vDSP_deq22 expects ahead of
        // the block.
        x[0] = inHistory[0];
        x[1] = inHistory[1];
        y[0] = outHistory[0];
        y[1] = outHistory[1];
        // The input is copied before any output is written, which allows out == in. m must not
        // exceed BlockChunks::kFrames, the room left after the history.
        std::memcpy(x + 2, in + done, m * sizeof(float));
        vDSP_deq22(x, 1, vdspCoeffs, y, 1, m);
        std::memcpy(out + done, y + 2, m * sizeof(float));
        // The last two of the m + 2 entries become the next history. With m = 1 these are x[1] and
        // x[2], so one older sample is carried over.
        inHistory[0] = x[m];
        inHistory[1] = x[m + 1];
        outHistory[0] = y[m];
        outHistory[1] = y[m + 1];
    };
    BlockChunks::forEach(n, piece);
}

BiquadStep FiltBiQuad::blockStep() const noexcept
{
    const float* c = vdspCoeffs;
    // The history arrays store the older sample first while BiquadStep lists the newer first,
    // hence the swapped indices; keepBlockHistory() swaps them back.
    return {c[0], c[1], c[2], c[3], c[4], inHistory[1], inHistory[0], outHistory[1], outHistory[0]};
}

void FiltBiQuad::keepBlockHistory(const BiquadStep& step) noexcept
{
    inHistory[0] = step.x2;
    inHistory[1] = step.x1;
    outHistory[0] = step.y2;
    outHistory[1] = step.y1;
}

void FiltBiQuad::vDSP_processPair(FiltBiQuad& a, const float* inA, float* outA, FiltBiQuad& b,
                                  const float* inB, float* outB, unsigned n) noexcept
{
    // Both recursions run on copies, and the filters keep their old history until the end, so a
    // and b must be different objects.
    BiquadStep sa = a.blockStep(), sb = b.blockStep();
    for (unsigned i = 0; i < n; ++i)
    {
        const float xa = inA[i];
        const float xb = inB[i];
        outA[i] = sa.tick(xa);
        outB[i] = sb.tick(xb);
    }
    a.keepBlockHistory(sa);
    b.keepBlockHistory(sb);
}
