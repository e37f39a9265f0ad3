/*
 * Computes the resampler's whole-position reads eight source samples at a time, either as cubic
 * values at a few fixed fractions between samples or as plain picks of every second or fourth
 * sample. The cubic path fits eight neighbouring curves at once, evaluates them one fraction at a
 * time, then shuffles the results back into time order. Both entry points do whole vectors only
 * and return the outputs written, so the caller carries on from there.
 */
#include "dsp/pitch/EightLanes.h"
#include "dsp/pitch/PitchResamplerFused.h"

namespace
{
using avx2::lanes::load;
using avx2::lanes::splat;
using avx2::lanes::store;
using avx2::lanes::v8;

inline v8 lowPairs(const v8& a, const v8& b) noexcept
{
    return __builtin_shufflevector(a, b, 0, 8, 1, 9, 2, 10, 3, 11);
}

inline v8 highPairs(const v8& a, const v8& b) noexcept
{
    return __builtin_shufflevector(a, b, 4, 12, 5, 13, 6, 14, 7, 15);
}

// The cubic's coefficients through s[k - 0 .. 3] for eight k, in PitchResampler's steps.
struct Cubics
{
    // One lane per source position: at t = 0 the cubic gives s1 and at t = 1 it gives s2, so
    // outputs lie between the middle two samples.
    v8 a, b, c, d;

    explicit Cubics(const float* s) noexcept
    {
        // The four overlapping loads reach s[10], so a run of `sources` positions needs three
        // readable samples past its last.
        const v8 s0 = load(s), s1 = load(s + 1), s2 = load(s + 2), s3 = load(s + 3);
        const v8 half = splat(0.5f);
        a = half * (s3 - s0) + splat(1.5f) * (s1 - s2);
        b = ((s0 - splat(2.5f) * s1) + splat(2.0f) * s2) - half * s3;
        c = half * (s2 - s0);
        d = s1;
    }

    v8 at(float t) const noexcept
    {
        const v8 v = splat(t);
        return ((a * v + b) * v + c) * v + d;
    }
};
} // namespace

__attribute__((flatten)) int avx2::cubicsOfWholeSamples(const float* s, const float* t, int per, int sources,
                                                        float* out) noexcept
{
    int k = 0;
    for (int i = 0; i + 8 <= sources; i += 8, s += 8)
    {
        const Cubics cubics(s);
        const v8 r0 = cubics.at(t[0]), r1 = cubics.at(t[1]);
        if (per == 2)
        {
            store(out + k, lowPairs(r0, r1));
            store(out + k + 8, highPairs(r0, r1));
            k += 16;
            continue;
        }
        // Any `per` other than 2 lands here and reads four fractions.
        const v8 r2 = cubics.at(t[2]), r3 = cubics.at(t[3]);
        const v8 low01 = lowPairs(r0, r1), low23 = lowPairs(r2, r3);
        const v8 high01 = highPairs(r0, r1), high23 = highPairs(r2, r3);
        // Pairs r0 r1 and r2 r3 of the same source join into runs of four: sources 0 and 1 here, 6
        // and 7 in the last store.
        store(out + k, __builtin_shufflevector(low01, low23, 0, 1, 8, 9, 2, 3, 10, 11));
        store(out + k + 8, __builtin_shufflevector(low01, low23, 4, 5, 12, 13, 6, 7, 14, 15));
        store(out + k + 16, __builtin_shufflevector(high01, high23, 0, 1, 8, 9, 2, 3, 10, 11));
        store(out + k + 24, __builtin_shufflevector(high01, high23, 4, 5, 12, 13, 6, 7, 14, 15));
        k += 32;
    }
    return k;
}

__attribute__((flatten)) int avx2::everyStep(const float* s, int step, int m, int limit, float* out) noexcept
{
    // The limit covers whole loads, including samples loaded but not picked. With step 2, m = 20
    // and limit = 40, two passes write 16 outputs and four are left.
    int k = 0;
    if (step == 2)
        for (; k + 8 <= m && (k + 8) * 2 <= limit; k += 8)
        {
            const v8 a = load(s + 2 * k), b = load(s + 2 * k + 8);
            store(out + k, __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14));
        }
    else if (step == 4)
        for (; k + 8 <= m && (k + 8) * 4 <= limit; k += 8)
        {
            const float* from = s + 4 * k;
            const v8 a = load(from), b = load(from + 8), c = load(from + 16), d = load(from + 24);
            // Only the first four lanes of ab and cd are used; the upper four are filler.
            const v8 ab = __builtin_shufflevector(a, b, 0, 4, 8, 12, 0, 4, 8, 12);
            const v8 cd = __builtin_shufflevector(c, d, 0, 4, 8, 12, 0, 4, 8, 12);
            store(out + k, __builtin_shufflevector(ab, cd, 0, 1, 2, 3, 8, 9, 10, 11));
        }
    return k;
}
