#include "dsp/pitch/PitchResampler.h"

#include "dsp/pitch/PitchResamplerFused.h"
#include "platform/VectorKernels.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// The cubic through four samples, as its coefficients in t.
struct Cubic
{
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;

    static Cubic through(const float* s) noexcept
    {
        return {0.5f * (s[3] - s[0]) + 1.5f * (s[1] - s[2]), s[0] - 2.5f * s[1] + 2.0f * s[2] - 0.5f * s[3],
                0.5f * (s[2] - s[0]), s[1]};
    }
    float at(float t) const noexcept { return ((a * t + b) * t + c) * t + d; }
};
} // namespace

double PitchResampler::limited(double sourcePerOutput) noexcept
{
    constexpr double kWidest = 16.0;
    return sourcePerOutput > 0.0 ? std::clamp(sourcePerOutput, 1.0 / kWidest, kWidest) : 1.0;
}

void PitchResampler::setRatio(double sourcePerOutput) noexcept
{
    ratio = limited(sourcePerOutput);
    outputsPerSource = 1.0 / ratio;
    const auto per = static_cast<int>(outputsPerSource);
    const bool submultiple =
        ratio < 1.0 && ratio * kMostPerSample >= 1.0 && ratio * per == 1.0 && (per & (per - 1)) == 0;
    wholePer = submultiple ? per : 0;
    wholeStep = ratio >= 1.0 && ratio == static_cast<int>(ratio) ? static_cast<int>(ratio) : 0;
    applyCutoff();
}

void PitchResampler::setAntiAlias(bool on) noexcept
{
    filtered = on;
    applyCutoff();
}

void PitchResampler::applyCutoff() noexcept
{
    antiAlias.setCutoff(ratio > 1.0 ? 0.5 / ratio : 0.5);
}

void PitchResampler::compact() noexcept
{
    const int consumed = std::min(index - 1, count);
    if (consumed <= 0)
        return;
    std::copy(source.begin() + consumed, source.begin() + count, source.begin());
    count -= consumed;
    index -= consumed;
}

// At a whole ratio the reads land on whole samples (the fraction stays 0 and the cubic weighs
// one sample), so only every ratio-th sample from the read position needs the low-pass.
void PitchResampler::commitFrom(const float* samples, int n) noexcept
{
    if (filtered)
    {
        const auto step = static_cast<int>(ratio);
        const int phase = step >= 2 ? ((index - count) % step + step) % step : 0;
        if (step >= 2 && ratio == step && fraction == 0.0 && fixedRatio)
            antiAlias.processPhase(samples, space(), n, step, phase);
        else if (step >= 2 && ratio == step && fraction == 0.0)
            antiAlias.process(samples, space(), n, step, phase);
        else
            antiAlias.process(samples, space(), n);
    }
    else if (samples != space())
        std::copy(samples, samples + n, space());
    count += n;
}

int PitchResampler::wanted(int outputs) const noexcept
{
    if (outputs <= 0)
        return 0;
    const double last = index + fraction + (outputs - 1) * ratio;
    // The position is positive: a truncation and a step up are its ceiling, without a call.
    const auto truncated = static_cast<int>(last);
    const int ceiling = truncated < last ? truncated + 1 : truncated;
    return std::max(0, ceiling + 3 - count);
}

// How many of n outputs the source held covers: output k reads four samples from index - 1 +
// floor(fraction + k * ratio).
int PitchResampler::readable(int n) const noexcept
{
    const int last = count - 3 - index; // the furthest offset whose four samples are all held
    if (last < 0 || n <= 0)
        return 0;
    // Exact positions count in whole numbers: offset(k) is k * step, or (j + k) / per rounded down.
    if (wholeStep > 0 && fraction == 0.0)
        return std::min(n, last / wholeStep + 1);
    if (const int per = exactSubmultiple(); per > 0)
        return std::min(n, (last + 1) * per - static_cast<int>(fraction * per));
    const auto offset = [&](int k) { return static_cast<int>(fraction + k * ratio); };
    // An estimate (the loops below make it exact), multiplied to keep a division off the path.
    int m = std::min(n, static_cast<int>((last + 1 - fraction) * outputsPerSource) + 1);
    while (m > 0 && offset(m - 1) > last)
        --m;
    while (m < n && offset(m) <= last)
        ++m;
    return m;
}

// Each position is computed from the start rather than stepped from the last, so the outputs do
// not wait on one another.
int PitchResampler::read(float* out, int n) noexcept
{
    const int m = readable(n);
    const float* s = source.data() + index - 1;
    if (ratio == 1.0 && fraction == 0.0)
        std::copy(s + 1, s + 1 + m, out); // what the cubic gives at fraction 0
    else if (const auto step = static_cast<int>(ratio); step >= 1 && ratio == step && fraction == 0.0)
    {
        int k = 0;
        if (vexa::vec::fusedForms() && (step == 2 || step == 4))
            k = avx2::everyStep(s + 1, step, m, kCapacity - index, out);
        for (; k < m; ++k)
            out[k] = s[1 + k * step];
    }
    else if (const int per = exactSubmultiple(); per > 0)
        readSubmultiple(s, out, m, per);
    else if (ratio < 1.0)
    {
        // Read slower than written: runs of outputs share their four samples.
        int at = -1;
        Cubic cubic;
        for (int k = 0; k < m; ++k)
        {
            const double p = fraction + k * ratio;
            const int whole = static_cast<int>(p);
            if (whole != at)
            {
                cubic = Cubic::through(s + whole);
                at = whole;
            }
            out[k] = cubic.at(static_cast<float>(p - whole));
        }
    }
    else
        for (int k = 0; k < m; ++k)
        {
            const double p = fraction + k * ratio;
            const int whole = static_cast<int>(p);
            out[k] = Cubic::through(s + whole).at(static_cast<float>(p - whole));
        }
    const double end = fraction + m * ratio;
    const int whole = static_cast<int>(end);
    index += whole;
    fraction = end - whole;
    return m;
}

bool PitchResampler::exactPositions() const noexcept
{
    return wholeStep > 0 ? fraction == 0.0 : exactSubmultiple() > 0;
}

// The outputs per source sample where the ratio is 1 / 2^e and the fraction a whole number of
// ratios (an octave or two down): every position is then exact, the fractions of one source
// sample run 0, ratio, 2 ratio, ..., and the same outputs come from one cubic per sample. Else 0.
int PitchResampler::exactSubmultiple() const noexcept
{
    const double phase = fraction * wholePer; // 0 to 16
    return wholePer > 0 && phase == static_cast<int>(phase) ? wholePer : 0;
}

void PitchResampler::readSubmultiple(const float* s, float* out, int m, int per) const noexcept
{
    float t[kMostPerSample];
    for (int j = 0; j < per; ++j)
        t[j] = static_cast<float>(j * ratio);
    int k = 0;
    int j = static_cast<int>(fraction * per);
    for (; j > 0 && j < per && k < m; ++j, ++k)
        out[k] = Cubic::through(s).at(t[j]); // the rest of a source sample begun last time
    if (j == per)
        ++s;
    if ((per == 2 || per == 4) && vexa::vec::fusedForms())
    {
        const int sources = (m - k) / (8 * per) * 8;
        k += avx2::cubicsOfWholeSamples(s, t, per, sources, out + k);
        s += sources;
    }
#if defined(__SSE2__)
    if (per == 2 || per == 4)
        for (; k + 4 * per <= m; k += 4 * per, s += 4)
            fourSamples(s, t, per, out + k);
#endif
    for (j = 0; k < m; j = 0, ++s)
    {
        const Cubic cubic = Cubic::through(s);
        for (; j < per && k < m; ++j, ++k)
            out[k] = cubic.at(t[j]);
    }
}

#if defined(__SSE2__)
// The outputs of four source samples at once, one a lane, in the scalar steps (same bits).
void PitchResampler::fourSamples(const float* s, const float* t, int per, float* out) noexcept
{
    const __m128 s0 = _mm_loadu_ps(s), s1 = _mm_loadu_ps(s + 1), s2 = _mm_loadu_ps(s + 2),
                 s3 = _mm_loadu_ps(s + 3);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 a =
        _mm_add_ps(_mm_mul_ps(half, _mm_sub_ps(s3, s0)), _mm_mul_ps(_mm_set1_ps(1.5f), _mm_sub_ps(s1, s2)));
    const __m128 b = _mm_sub_ps(
        _mm_add_ps(_mm_sub_ps(s0, _mm_mul_ps(_mm_set1_ps(2.5f), s1)), _mm_mul_ps(_mm_set1_ps(2.0f), s2)),
        _mm_mul_ps(half, s3));
    const __m128 c = _mm_mul_ps(half, _mm_sub_ps(s2, s0));
    const auto at = [&](float tj) noexcept
    {
        const __m128 v = _mm_set1_ps(tj);
        return _mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(a, v), b), v), c), v), s1);
    };
    __m128 r0 = at(t[0]), r1 = at(t[1]);
    if (per == 2)
    {
        _mm_storeu_ps(out, _mm_unpacklo_ps(r0, r1));
        _mm_storeu_ps(out + 4, _mm_unpackhi_ps(r0, r1));
        return;
    }
    __m128 r2 = at(t[2]), r3 = at(t[3]);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    _mm_storeu_ps(out, r0);
    _mm_storeu_ps(out + 4, r1);
    _mm_storeu_ps(out + 8, r2);
    _mm_storeu_ps(out + 12, r3);
}
#endif

void PitchResampler::clear() noexcept
{
    antiAlias.clear();
    count = 0;
    index = 1;
    fraction = 0.0;
}
