#include "platform/VectorKernels.h"
#include "platform/VectorDSP.h"
#include "platform/VectorKernelTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
using Vec = std::vector<float>;
using vexa::vec::KernelTable;

// Lengths around the vector widths (4, 8 and the FIRs' 16 outputs at a time).
const unsigned kLengths[] = {0, 1, 3, 7, 8, 15, 16, 17, 33, 37, 50, 256, 301};

const vexa::vec::OddRational2 kOdd{1.7f,         0.9f,          3.0f,       0.0f,       0.5f,
                                   -0.14147711f, 0.0011872788f, 0.2602066f, -0.0825595f};
const vexa::vec::SplitRational3 kSplit{
    1.0f,
    -0.0178f,
    -1.5114557f,
    0.9614693f,
    {{-0.0012840093f, -1.4908569f, -4.6844487f, -46.85742f},
     {0.0002977401f, 0.04233512f, 1.9507203f, 29.80555f}},
    {{0.0015523516f, 0.031581562f, 0.3452147f, 1.0f}, {0.000009738695f, 0.0014031287f, 0.06514285f, 1.0f}}};

const vexa::vec::BiasRational kBias{31.622776f, 0.1f, -1.2f, 1.0f, 0.9614f, -2.1f, -0.6479f, 1.962f, 0.83f};

// Random samples over several decades with the values that take special branches mixed in.
Vec samples(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
    std::uniform_int_distribution<int> decade(-6, 2);
    const float special[] = {0.0f,     -0.0f,     std::numeric_limits<float>::denorm_min(),
                             -0.0178f, 1e30f,     -1e30f,
                             INFINITY, -INFINITY, NAN};
    Vec v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = i % 7 == 3 ? special[(i / 7) % std::size(special)]
                          : mantissa(rng) * std::pow(10.0f, static_cast<float>(decade(rng)));
    return v;
}

bool sameBits(const Vec& a, const Vec& b)
{
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

// A window split into f phases, phase r holding w[r], w[f + r], ...; each phase `stride` long.
Vec phasesOf(const Vec& w, unsigned f, unsigned stride)
{
    Vec ph(static_cast<size_t>(f) * stride, 0.0f);
    for (size_t t = 0; t < w.size(); ++t)
        ph[(t % f) * stride + t / f] = w[t];
    return ph;
}

// The kernels run through one table on the same inputs; the outputs of all of them, in turn
// (without the FIRs where `firs` is false: the fused forms' curves).
Vec runAll(const KernelTable& t, unsigned n, bool firs = true)
{
    constexpr int p = 24; // the longest polyphase filter
    const Vec x = samples(n + p, 5), c0 = samples(p + 1, 6), c1 = samples(p, 7);
    // FIR inputs stay finite so that the sums compare their rounding, not their NaNs.
    Vec fx(n + p);
    for (size_t i = 0; i < fx.size(); ++i)
        fx[i] = std::isfinite(x[i]) ? std::fmod(x[i], 4.0f) : 0.5f;
    Vec out = x;
    t.oddRational2(out.data(), n, kOdd);
    Vec clip = x;
    t.splitRational3(clip.data(), n, kSplit);
    out.insert(out.end(), clip.begin(), clip.end());
    Vec tube(n);
    t.biasRational(x.data(), tube.data(), n, kBias);
    out.insert(out.end(), tube.begin(), tube.end());
    if (!firs)
        return out;
    Vec y0(n), y1(n), y(n), y2(n), y3(n);
    t.firPair(fx.data() + p, c0.data(), c1.data(), p, y0.data(), y1.data(), n);
    t.fir(fx.data() + p, c1.data(), p, y.data(), n);
    t.firSum(fx.data() + p, c1.data(), fx.data() + p - 1, c0.data(), p, y2.data(), n);
    t.firOldestFirst(fx.data() + p, c1.data(), p, y3.data(), n);
    // Every third output of eight-lane 16 taps, the others left as they were.
    Vec y4(n, 7.0f);
    if (n >= 15)
        t.firLanesStrided(fx.data() + 15, fx.data() + n, 16, y4.data(), n - 15, 3, 1);
    // The oldest-first sums at every third input, the window in three phases.
    const unsigned kept = n / 3;
    Vec y5(kept);
    const unsigned stride = (n + p) / 3 + 1;
    const Vec ph = phasesOf(fx, 3, stride);
    t.firPhasesOldestFirst(ph.data(), stride, 3, p + 1, c1.data(), p, y5.data(), kept > 8 ? kept - 8 : 0);
    for (const Vec* v : {&y0, &y1, &y, &y2, &y3, &y4, &y5})
        out.insert(out.end(), v->begin(), v->end());
    return out;
}

// The widest form unless "VEXA_VECTOR_ISA" lowers it.
TEST(VectorKernels, DispatchTakesTheWidestFormTheProcessorHas)
{
    if (std::getenv("VEXA_VECTOR_ISA") != nullptr)
        GTEST_SKIP() << "the form is lowered";
    const char* expected = "baseline";
#if defined(__x86_64__) || defined(__i386__)
    const bool fma = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    if (vexa::vec::avx512Kernels != nullptr && fma && __builtin_cpu_supports("avx512f"))
        expected = "avx512";
    else if (vexa::vec::avx2FmaKernels != nullptr && fma)
        expected = "avx2fma";
    else if (vexa::vec::avxKernels != nullptr && __builtin_cpu_supports("avx"))
        expected = "avx";
#endif
    EXPECT_STREQ(vexa::vec::kernels().name, expected);
    EXPECT_EQ(&vexa::vec::kernels(), &vexa::vec::kernels());
    EXPECT_EQ(vexa::vec::fusedForms(),
              std::string(expected) == "avx2fma" || std::string(expected) == "avx512");
}

// The forms this processor can run, each forced in turn.
std::vector<const KernelTable*> runnableForms()
{
    std::vector<const KernelTable*> forms{&vexa::vec::baselineKernels};
#if defined(__x86_64__) || defined(__i386__)
    if (vexa::vec::avxKernels != nullptr && __builtin_cpu_supports("avx"))
        forms.push_back(vexa::vec::avxKernels);
    if (vexa::vec::avx2FmaKernels != nullptr && __builtin_cpu_supports("avx2") &&
        __builtin_cpu_supports("fma"))
        forms.push_back(vexa::vec::avx2FmaKernels);
    if (vexa::vec::avx512Kernels != nullptr && __builtin_cpu_supports("avx512f") &&
        __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        forms.push_back(vexa::vec::avx512Kernels);
#endif
    return forms;
}

// The forms whose FIRs and 12 x 12 product fuse their multiply-adds: within rounding of the
// others, not their bits.
bool fusesFirs(const KernelTable& t)
{
    return std::string(t.name) == "avx2fma" || std::string(t.name) == "avx512";
}

// |got - want| within the rounding of `terms` fused or plain steps over products of total size
// `size` (sum of their magnitudes).
void expectWithinRounding(float got, double want, double size, int terms, const std::string& what)
{
    const double bound = 2.0 * terms * 0x1p-24 * size + 1e-30;
    ASSERT_NEAR(got, want, bound) << what;
}

// Every form of the complex multiply-accumulate against the sums in double: within rounding of
// the products' size, for one and many partitions. The forms without FMA give the baseline's bits.
TEST(VectorKernels, ComplexMacSumOfEveryFormIsWithinRounding)
{
    constexpr unsigned kStride = 48;
    for (unsigned count : {1u, 2u, 7u, 40u})
    {
        const Vec x = samples(2 * kStride * count, 21), h = samples(2 * kStride * count, 22);
        Vec fx(x.size()), fh(h.size());
        for (size_t i = 0; i < x.size(); ++i)
        {
            fx[i] = std::isfinite(x[i]) ? std::fmod(x[i], 4.0f) : 0.5f;
            fh[i] = std::isfinite(h[i]) ? std::fmod(h[i], 4.0f) : -0.25f;
        }
        const Vec start = samples(2 * kStride, 23);
        Vec acc0(2 * kStride);
        for (size_t i = 0; i < acc0.size(); ++i)
            acc0[i] = std::isfinite(start[i]) ? std::fmod(start[i], 2.0f) : 0.0f;
        Vec baseline;
        for (const KernelTable* t : runnableForms())
        {
            Vec acc = acc0;
            t->complexMacSum(fx.data(), fh.data(), count, acc.data(), kStride);
            for (unsigned k = 0; k < kStride; ++k)
            {
                double re = acc0[k], im = acc0[kStride + k], size = std::fabs(re) + std::fabs(im);
                for (unsigned p = 0; p < count; ++p)
                {
                    const size_t o = 2 * kStride * p;
                    const double xr = fx[o + k], xi = fx[o + kStride + k], hr = fh[o + k],
                                 hi = fh[o + kStride + k];
                    re += xr * hr - xi * hi;
                    im += xr * hi + xi * hr;
                    size += std::fabs(xr * hr) + std::fabs(xi * hi) + std::fabs(xr * hi) + std::fabs(xi * hr);
                }
                const double bound = 1e-6 * size + 1e-30;
                ASSERT_NEAR(acc[k], re, bound) << t->name << " count " << count << " bin " << k;
                ASSERT_NEAR(acc[kStride + k], im, bound) << t->name << " count " << count << " bin " << k;
            }
            if (baseline.empty())
                baseline = acc;
            else if (std::string(t->name) == "avx")
            {
                EXPECT_TRUE(sameBits(acc, baseline)) << "count " << count;
            }
        }
    }
}

// Every form of the stepped eight-lane FIR against its lanes summed one by one: lane k takes
// taps k, k + 8, ... in order, the lanes then add from lane 0; outputs off the step stay as they
// were (the fused form within rounding of the sums in double). Steps and lengths cover whole
// groups of eight outputs and the outputs past them.
TEST(VectorKernels, SteppedLaneFirSumsEachLaneInOrder)
{
    constexpr int p = 64;
    Vec r(p), x(400 + p);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (Vec* v : {&r, &x})
        for (float& e : *v)
            e = d(rng);
    const float* in = x.data() + p;
    const auto model = [&](unsigned j)
    {
        float lanes[8] = {};
        for (int i = 0; i < p; ++i)
            lanes[i % 8] += r[static_cast<size_t>(i)] * in[static_cast<int>(j) - (p - 1) + i];
        float total = 0.0f;
        for (float lane : lanes)
            total += lane;
        return total;
    };
    for (const KernelTable* t : runnableForms())
        for (unsigned step : {1u, 2u, 3u, 4u})
            for (unsigned n : {7u, 37u, 301u})
                for (unsigned first = 0; first < step; ++first)
                {
                    Vec y(n, 7.0f);
                    t->firLanesStrided(in, r.data(), p, y.data(), n, step, first);
                    for (unsigned j = 0; j < n; ++j)
                    {
                        const bool on = j >= first && (j - first) % step == 0;
                        const std::string at = std::string(t->name) + " step " + std::to_string(step) +
                                               " n " + std::to_string(n) + " at " + std::to_string(j);
                        if (on && fusesFirs(*t))
                        {
                            double want = 0.0, size = 0.0;
                            for (int i = 0; i < p; ++i)
                            {
                                const double term = static_cast<double>(r[static_cast<size_t>(i)]) *
                                                    in[static_cast<int>(j) - (p - 1) + i];
                                want += term;
                                size += std::fabs(term);
                            }
                            expectWithinRounding(y[j], want, size, p, at);
                        }
                        else
                            ASSERT_EQ(y[j], on ? model(j) : 7.0f) << at;
                    }
                }
}

// The wide forms are the baseline's arithmetic: the same bits for every length and input; the
// fused form's curves too.
TEST(VectorKernels, EveryFormGivesTheBaselineBits)
{
    if (runnableForms().size() == 1)
        GTEST_SKIP() << "this processor runs the baseline only";
    for (const KernelTable* t : runnableForms())
        for (unsigned n : kLengths)
        {
            const bool firs = !fusesFirs(*t);
            EXPECT_TRUE(sameBits(runAll(*t, n, firs), runAll(vexa::vec::baselineKernels, n, firs)))
                << t->name << " n = " << n;
        }
}

// The fused FIRs against their sums in double, for lengths around the vector widths and the
// groups of outputs, filters of odd and even length, and an input of several decades.
void expectFusedFirsWithinRounding(const KernelTable& t)
{
    const Vec raw = samples(400, 41);
    Vec x(raw.size());
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::isfinite(raw[i]) ? std::fmod(raw[i], 4.0f) : 0.5f;
    for (int p : {1, 2, 9, 24, 31})
    {
        const Vec c0 = samples(static_cast<size_t>(p) + 1, 42), c1 = samples(static_cast<size_t>(p), 43);
        const float* in = x.data() + 40;
        // Sum over taps i < taps of c[i] in[k - i - shift], and the size of its terms.
        const auto sum = [in](const Vec& c, int taps, int k, int shift, double& size)
        {
            double s = 0.0;
            for (int i = 0; i < taps; ++i)
            {
                const double term = static_cast<double>(c[static_cast<size_t>(i)]) * in[k - i - shift];
                s += term;
                size += std::fabs(term);
            }
            return s;
        };
        for (unsigned n : {0u, 1u, 7u, 8u, 9u, 15u, 17u, 31u, 32u, 33u, 63u, 64u, 65u, 71u, 128u, 301u})
        {
            Vec y0(n), y1(n), y(n), summed(n), oldest(n);
            t.firPair(in, c0.data(), c1.data(), p, y0.data(), y1.data(), n);
            t.fir(in, c1.data(), p, y.data(), n);
            t.firSum(in, c1.data(), in - 1, c0.data(), p, summed.data(), n);
            t.firOldestFirst(in, c0.data(), p + 1, oldest.data(), n);
            for (unsigned k = 0; k < n; ++k)
            {
                const int j = static_cast<int>(k);
                const std::string at =
                    "p " + std::to_string(p) + " n " + std::to_string(n) + " k " + std::to_string(k);
                double size = 0.0;
                double want = sum(c0, p + 1, j, 0, size);
                expectWithinRounding(y0[k], want, size, p + 1, "pair 0 " + at);
                expectWithinRounding(oldest[k], want, size, p + 1, "oldest first " + at);
                size = 0.0;
                want = sum(c1, p, j, 0, size);
                expectWithinRounding(y1[k], want, size, p, "pair 1 " + at);
                expectWithinRounding(y[k], want, size, p, "fir " + at);
                want += sum(c0, p, j, 1, size);
                expectWithinRounding(summed[k], want, size, 2 * p, "sum " + at);
            }
        }
    }
}

TEST(VectorKernels, FusedFirsAreWithinRoundingOfTheSumsInDouble)
{
    bool any = false;
    for (const KernelTable* t : runnableForms())
        if (fusesFirs(*t))
        {
            any = true;
            expectFusedFirsWithinRounding(*t);
        }
    if (!any)
        GTEST_SKIP() << "this processor has no fused form";
}

// Each output sums its taps in index order, as a plain loop does: the single, summed and
// oldest-first FIRs in every form, the polyphase pair in the unfused forms; the platform
// convolution is the oldest-first FIR.
TEST(VectorKernels, FirsSumTheirTapsInOrder)
{
    constexpr int p = 9;
    const Vec c0 = samples(p + 1, 8), c1 = samples(p, 9);
    Vec x(301 + p);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (float& v : x)
        v = d(rng);
    const float* in = x.data() + p;
    const auto direct = [in](const Vec& c, int taps, int k, int shift)
    {
        float s = 0.0f;
        for (int i = 0; i < taps; ++i)
            s += c[static_cast<size_t>(i)] * in[k - i - shift];
        return s;
    };
    for (unsigned n : kLengths)
    {
        // The platform convolution reads the filter backwards from its last tap.
        Vec plain(n), platform(n);
        vexa::vec::baselineKernels.firOldestFirst(in, c0.data(), p + 1, plain.data(), n);
        vDSP_conv(in - p, 1, c0.data() + p, -1, platform.data(), 1, n, p + 1);
        EXPECT_TRUE(sameBits(plain, platform)) << n;
        for (const KernelTable* t : runnableForms())
        {
            Vec y0(n), y1(n), y(n), oldest(n);
            t->firOldestFirst(in, c0.data(), p + 1, oldest.data(), n);
            for (unsigned k = 0; k < n; ++k)
            {
                float s0 = 0.0f;
                for (int i = p; i >= 0; --i)
                    s0 += c0[static_cast<size_t>(i)] * in[static_cast<int>(k) - i];
                ASSERT_EQ(oldest[k], s0) << t->name << " " << n << " " << k;
            }
            Vec single(n);
            t->firSum(in, c1.data(), in - 1, c0.data(), p, y.data(), n);
            t->fir(in, c1.data(), p, single.data(), n);
            for (unsigned k = 0; k < n; ++k)
            {
                const int j = static_cast<int>(k);
                float s = 0.0f;
                for (int i = 0; i < p; ++i)
                    s = s + c1[static_cast<size_t>(i)] * in[j - i] +
                        c0[static_cast<size_t>(i)] * in[j - 1 - i];
                ASSERT_EQ(y[k], s) << t->name << " " << n << " " << k;
                ASSERT_EQ(single[k], direct(c1, p, j, 0)) << t->name << " " << n << " " << k;
            }
            if (fusesFirs(*t))
                continue;
            t->firPair(in, c0.data(), c1.data(), p, y0.data(), y1.data(), n);
            for (unsigned k = 0; k < n; ++k)
            {
                const int j = static_cast<int>(k);
                ASSERT_EQ(y0[k], direct(c0, p + 1, j, 0)) << n << " " << k;
                ASSERT_EQ(y1[k], direct(c1, p, j, 0)) << n << " " << k;
            }
        }
    }
}

// The phased form keeps firOldestFirst's bits at every f-th output, whatever phase the window
// starts at (a) and however many outputs are left after the sixteen-lane groups.
TEST(VectorKernels, PhasedFirIsTheOldestFirstFirAtEveryFthInput)
{
    for (unsigned f : {1u, 2u, 3u, 4u})
        for (int p : {1, 22, 38, 75, 130})
            for (unsigned m : {0u, 1u, 15u, 16u, 17u, 85u})
                for (unsigned extra : {0u, 2u})
                {
                    const unsigned a = static_cast<unsigned>(p - 1) + extra;
                    const Vec c = samples(static_cast<size_t>(p), 31);
                    Vec w(a + 1 + static_cast<size_t>(m) * f);
                    std::mt19937 rng(static_cast<unsigned>(p) + m);
                    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
                    for (float& v : w)
                        v = d(rng);
                    const unsigned stride = static_cast<unsigned>(w.size()) / f + 1;
                    const Vec ph = phasesOf(w, f, stride);
                    const unsigned full = static_cast<unsigned>(w.size()) - a;
                    for (const KernelTable* t : runnableForms())
                    {
                        Vec all(full), kept(m);
                        t->firOldestFirst(w.data() + a, c.data(), p, all.data(), full);
                        t->firPhasesOldestFirst(ph.data(), stride, f, a, c.data(), p, kept.data(), m);
                        for (unsigned j = 0; j < m; ++j)
                            ASSERT_EQ(std::memcmp(&kept[j], &all[j * f], sizeof(float)), 0)
                                << t->name << " f " << f << " p " << p << " m " << m << " j " << j;
                    }
                }
}

// The shapers against their formulas in double.
TEST(VectorKernels, ShapersFollowTheirFormulas)
{
    const auto odd = [](double x)
    {
        const double t = std::min(std::fabs(x) * kOdd.pre, static_cast<double>(kOdd.tMax));
        const double y =
            kOdd.post * (kOdd.p0 + kOdd.p1 * t + kOdd.p2 * t * t) / (kOdd.q0 + kOdd.q1 * t + kOdd.q2 * t * t);
        return x >= 0.0 ? y : -y;
    };
    const auto split = [](double x)
    {
        const double h = std::clamp(x, -1.0, 1.0);
        const int k = h >= kSplit.split ? 0 : 1;
        const auto cubic = [h](const float* c) { return c[0] + c[1] * h + c[2] * h * h + c[3] * h * h * h; };
        return std::clamp(cubic(kSplit.num[k]) / cubic(kSplit.den[k]), static_cast<double>(kSplit.low),
                          static_cast<double>(kSplit.high));
    };
    for (float x : {-5.0f, -1.0f, -0.3f, -0.02f, -0.0015f, 0.0f, 0.0005f, 0.01f, 0.4f, 1.2f, 2.0f, 8.0f})
    {
        float a = x, b = x;
        vexa::vec::oddRational2(&a, 1, kOdd);
        vexa::vec::splitRational3(&b, 1, kSplit);
        EXPECT_NEAR(a, odd(x), 1e-5 * (1.0 + std::fabs(odd(x)))) << x;
        EXPECT_NEAR(b, split(x), 1e-4 * (1.0 + std::fabs(split(x)))) << x;
    }
}
// Each form forced in turn, on every class of float at the edges of its exponent range, at
// lengths around the vector widths with the odd sample in every place: normal samples keep their
// bits, the rest become +0, and only a sample that is not finite raises the flag.
TEST(VectorKernels, ZeroNonNormalOfEveryFormKeepsOnlyNormalSamples)
{
    const uint32_t kinds[] = {0x00000000u, 0x80000000u, 0x00000001u, 0x807fffffu, 0x00800000u,
                              0x80800000u, 0x3f800000u, 0xbf000001u, 0x7f7fffffu, 0xff7fffffu,
                              0x7f800000u, 0xff800000u, 0x7fc00000u, 0xffffffffu, 0x7f800001u};
    const auto expected = [](uint32_t b)
    {
        const uint32_t e = b & 0x7f800000u;
        return e != 0 && e != 0x7f800000u ? b : 0u;
    };
    for (const KernelTable* t : runnableForms())
        for (unsigned n : {1u, 7u, 16u, 17u, 64u, 131u})
            for (uint32_t odd : kinds)
                for (unsigned at : {0u, n / 2, n - 1})
                {
                    std::vector<uint32_t> bits(n, 0x3e99999au);
                    bits[at] = odd;
                    Vec x(n);
                    std::memcpy(x.data(), bits.data(), n * sizeof(float));
                    const bool nonFinite = t->zeroNonNormal(x.data(), n);
                    std::vector<uint32_t> got(n);
                    std::memcpy(got.data(), x.data(), n * sizeof(float));
                    for (unsigned i = 0; i < n; ++i)
                        ASSERT_EQ(got[i], expected(bits[i]))
                            << t->name << " n " << n << " at " << at << " kind " << std::hex << odd;
                    EXPECT_EQ(nonFinite, (odd & 0x7f800000u) == 0x7f800000u)
                        << t->name << " n " << n << " kind " << std::hex << odd;
                }
}

// The biased quartic, each form forced in turn: the baseline's bits on every kind of sample.
TEST(VectorKernels, QuarticOfEveryFormGivesTheBaselineBits)
{
    const vexa::vec::BiasedQuartic q{3.0f,       0.1f,       -0.61768f,    0.83328f,    -0.47988397f,
                                     1.7458496f, 1.4632617f, -0.82414556f, -1.0662631f, 0.5f};
    for (unsigned n : {0u, 1u, 15u, 16u, 17u, 63u, 64u, 65u, 80u, 127u, 128u, 200u, 301u})
    {
        const Vec x = samples(n, 31);
        Vec shapedBase = x;
        vexa::vec::baselineKernels.biasedQuartic(shapedBase.data(), n, q);
        for (const KernelTable* t : runnableForms())
        {
            Vec shaped = x;
            t->biasedQuartic(shaped.data(), n, q);
            EXPECT_TRUE(sameBits(shaped, shapedBase)) << t->name << " n = " << n;
        }
    }
    // Against the formula: the input held within [lo, hi] after gain and bias.
    for (float x : {-5.0f, -0.3f, -0.02f, 0.0f, 0.01f, 0.2f, 0.4f, 8.0f})
    {
        const double v = std::clamp(3.0 * x + 0.1, -0.61768, 0.83328);
        const double want = 0.5 * (-0.47988397 + 1.7458496 * v + 1.4632617 * v * v - 0.82414556 * v * v * v -
                                   1.0662631 * v * v * v * v);
        float y = x;
        vexa::vec::biasedQuartic(&y, 1, q);
        EXPECT_NEAR(y, want, 1e-6) << x;
    }
}
// The held asymmetric rational, each form forced in turn: the baseline's bits on every kind of
// sample, and its formula with both holds.
TEST(VectorKernels, HeldRationalOfEveryFormGivesTheBaselineBitsAndItsFormula)
{
    const vexa::vec::HeldRational2 r{3.0f,
                                     0.002f,
                                     -0.0193f,
                                     0.0149f,
                                     {0.03688393f, 0.00066042907f, -0.0047028214f, 0.00010563006f},
                                     {0.0422018f, 0.0009289153f, 0.001707798f, 0.00014530998f},
                                     -0.04f,
                                     0.06f,
                                     0.5f,
                                     0.01f};
    for (unsigned n : kLengths)
    {
        Vec base = samples(n, 41);
        const Vec x = base;
        vexa::vec::baselineKernels.heldRational2(base.data(), n, r);
        for (const KernelTable* t : runnableForms())
        {
            Vec shaped = x;
            t->heldRational2(shaped.data(), n, r);
            EXPECT_TRUE(sameBits(shaped, base)) << t->name << " n = " << n;
        }
    }
    for (float x : {-1.0f, -0.005f, -0.001f, 0.0f, 0.0004f, 0.003f, 1.0f})
    {
        const double u = std::clamp(3.0 * x + 0.002, -0.0193, 0.0149);
        const float* k = u >= 0.0 ? r.up : r.down;
        const double curve = (k[0] * u * u + k[1] * u) / (u * u + k[2] * u + k[3]);
        const double want = std::clamp(curve, -0.04, 0.06) * 0.5 - 0.01;
        float y = x;
        vexa::vec::heldRational2(&y, 1, r);
        EXPECT_NEAR(y, want, 1e-6) << x;
    }
}

// The resonant designs of every kind through one table over frequencies up to near Nyquist.
Vec resonantDesigns(const KernelTable& t, unsigned n)
{
    using Kind = vexa::vec::ResonantDesign::Kind;
    Vec f(n), out;
    for (unsigned i = 0; i < n; ++i)
        f[i] = 20.0f + 23000.0f * static_cast<float>((i * 37u) % 101u) / 100.0f;
    for (Kind kind : {Kind::LowPass, Kind::HighPass, Kind::Peak})
    {
        vexa::vec::ResonantDesign d{kind, 6.2831855f, 48000.0f, 3.7, 7.94328213, 0.18883881, {}, {}};
        double fact = 1.0;
        for (int k = 0; k < vexa::vec::kResonantSeriesTerms; ++k)
        {
            d.cosSeries[k] = (k % 2 == 0 ? 1.0 : -1.0) / fact;
            fact *= 2.0 * k + 1.0;
            d.sinSeries[k] = (k % 2 == 0 ? 1.0 : -1.0) / fact;
            fact *= 2.0 * k + 2.0;
        }
        Vec b0(n), b1(n), b2(n), a1(n), a2(n);
        t.resonantDesign(f.data(), n, d, {b0.data(), b1.data(), b2.data(), a1.data(), a2.data()});
        for (const Vec* v : {&b0, &b1, &b2, &a1, &a2})
            out.insert(out.end(), v->begin(), v->end());
    }
    return out;
}

// Every form designs with the baseline's bits, and the designs are the textbook resonant
// filters: the series stand in for the library's sine and cosine within rounding.
TEST(VectorKernels, ResonantDesignsOfEveryFormAreTheBaselineAndTheFormulas)
{
    for (unsigned n : kLengths)
    {
        const Vec baseline = resonantDesigns(vexa::vec::baselineKernels, n);
        for (const KernelTable* t : runnableForms())
            EXPECT_TRUE(sameBits(resonantDesigns(*t, n), baseline)) << t->name << " n = " << n;
    }
    constexpr unsigned n = 101;
    const Vec got = resonantDesigns(vexa::vec::kernels(), n);
    for (unsigned i = 0; i < n; ++i)
    {
        const float f = 20.0f + 23000.0f * static_cast<float>((i * 37u) % 101u) / 100.0f;
        const double w = f * 6.2831855f / 48000.0f; // rounded as float, as the design does
        const double sw = std::sin(w), cw = std::cos(w), peakA = 7.94328213, scale = 0.18883881;
        const double pass = sw / (2.0 * 3.7), peak = sw / 3.7;
        const double expected[3][5] = {
            {(1.0 - cw) / 2.0, 1.0 - cw, (1.0 - cw) / 2.0, -2.0 * cw, 1.0 - pass},
            {(1.0 + cw) / 2.0, -(1.0 + cw), (1.0 + cw) / 2.0, -2.0 * cw, 1.0 - pass},
            {(1.0 + peak * peakA) * scale, -2.0 * cw * scale, (1.0 - peak * peakA) * scale, -2.0 * cw,
             1.0 - peak / peakA}};
        for (int kind = 0; kind < 3; ++kind)
        {
            const double a0 = kind == 2 ? 1.0 + peak / peakA : 1.0 + pass;
            for (int c = 0; c < 5; ++c)
            {
                const double want = expected[kind][c] / a0;
                EXPECT_NEAR(got[static_cast<size_t>(kind * 5 + c) * n + i], want,
                            2e-7 * (1.0 + std::fabs(want)))
                    << "kind " << kind << " coefficient " << c << " f " << f;
            }
        }
    }
}
// Each unfused form forced in turn gives, sample by sample, the plain loop's sums in their stated
// order: each row from zero over j = 0..11, then the rows' sum from zero over k; each row takes its
// sample's addend in double precision. The fused form is within rounding of the sums in double.
TEST(VectorKernels, Product12OfEveryFormSumsInOrder)
{
    constexpr unsigned kStride = 72;
    Vec m = samples(144, 31), x = samples(12 * kStride, 32);
    for (Vec* v : {&m, &x})
        for (float& f : *v)
            f = std::isfinite(f) ? std::fmod(f, 4.0f) : -0.5f;
    // The signals apart from one another, as rows of different buffers are.
    const float* signals[12];
    for (unsigned j = 0; j < 12; ++j)
        signals[j] = x.data() + ((j * 5) % 12) * kStride;
    std::vector<double> add(kStride);
    for (unsigned i = 0; i < kStride; ++i)
        add[i] = static_cast<double>(x[i]) * (1.0 / 3.0);

    for (unsigned n : {0u, 8u, 16u, 72u})
    {
        Vec rows(12 * kStride), sums(kStride), wantRows(12 * kStride), wantSums(kStride);
        std::vector<double> exactRows(12 * kStride), rowSizes(12 * kStride), exactSums(kStride);
        for (unsigned i = 0; i < n; ++i)
        {
            float total = 0.0f;
            for (unsigned k = 0; k < 12; ++k)
            {
                float row = 0.0f;
                double exact = 0.0, size = 0.0;
                for (unsigned j = 0; j < 12; ++j)
                {
                    row += m[12 * k + j] * signals[j][i];
                    const double term = static_cast<double>(m[12 * k + j]) * signals[j][i];
                    exact += term;
                    size += std::fabs(term);
                }
                wantRows[k * kStride + i] = static_cast<float>(static_cast<double>(row) + add[i]);
                exactRows[k * kStride + i] = exact;
                rowSizes[k * kStride + i] = size;
                exactSums[i] += exact;
                total += row;
            }
            wantSums[i] = total;
        }
        for (const KernelTable* t : runnableForms())
        {
            std::fill(rows.begin(), rows.end(), 0.0f);
            std::fill(sums.begin(), sums.end(), 0.0f);
            t->product12(m.data(), signals, kStride, n, add.data(), rows.data(), sums.data());
            if (fusesFirs(*t))
            {
                for (unsigned i = 0; i < n; ++i)
                {
                    double size = 0.0;
                    for (unsigned k = 0; k < 12; ++k)
                    {
                        const size_t r = k * kStride + i;
                        const double addSize = rowSizes[r] + std::fabs(add[i]);
                        expectWithinRounding(rows[r], exactRows[r] + add[i], addSize, 13,
                                             "row " + std::to_string(r));
                        size += rowSizes[r];
                    }
                    expectWithinRounding(sums[i], exactSums[i], size, 24, "sum " + std::to_string(i));
                }
                continue;
            }
            EXPECT_TRUE(sameBits(rows, wantRows)) << t->name << " n = " << n;
            EXPECT_TRUE(sameBits(sums, wantSums)) << t->name << " n = " << n;
        }
    }
}
} // namespace

namespace
{
vexa::vec::FoldedSine foldedSineAt(float hz, float rate)
{
    vexa::vec::FoldedSine d{2.0f * 3.14159274f * hz, rate, 2.5 * 3.141592653589793 - 0.01, 1e-14, {}};
    double term = 1.0;
    for (int k = 0; k < vexa::vec::kResonantSeriesTerms; ++k)
    {
        d.sinSeries[k] = term;
        term /= -static_cast<double>((2 * k + 2) * (2 * k + 3));
    }
    return d;
}
} // namespace

// Each form forced in turn gives the baseline's sines and verdict, block by block over periods,
// and every form doubts a block with a counter before the period or past the series' end.
TEST(VectorKernels, FoldedSinesOfEveryFormGiveTheBaselineBits)
{
    struct Case
    {
        float hz, rate;
    };
    for (const Case k : {Case{1.57f, 44100.0f}, Case{9.77f, 22050.0f}, Case{250.0f, 96000.0f}})
    {
        const vexa::vec::FoldedSine d = foldedSineAt(k.hz, k.rate);
        const auto period = static_cast<int32_t>(k.rate / k.hz);
        std::vector<int32_t> c(static_cast<size_t>(period) + 301);
        for (size_t i = 0; i < c.size(); ++i)
            c[i] = static_cast<int32_t>(i) % period;
        unsigned doubted = 0, blocks = 0;
        for (unsigned n : kLengths)
            for (size_t from = 0; from + n <= c.size(); from += std::max(n, 97u), ++blocks)
            {
                Vec want(n);
                const bool wantDoubt =
                    vexa::vec::baselineKernels.foldedSines(c.data() + from, want.data(), n, d);
                doubted += wantDoubt ? 1 : 0;
                for (const KernelTable* t : runnableForms())
                {
                    Vec got(n);
                    EXPECT_EQ(t->foldedSines(c.data() + from, got.data(), n, d), wantDoubt) << t->name;
                    if (!wantDoubt)
                    {
                        EXPECT_TRUE(sameBits(got, want)) << t->name << " from " << from << " n " << n;
                    }
                }
            }
        // Most blocks are trusted, so the bits above were compared.
        EXPECT_LT(doubted * 4, blocks) << k.hz << " Hz";
        for (const int32_t bad : {-1, 3 * period})
            for (const KernelTable* t : runnableForms())
            {
                const int32_t block[3] = {0, bad, 1};
                float out[3];
                EXPECT_TRUE(t->foldedSines(block, out, 3, d)) << t->name << " counter " << bad;
            }
    }
}
