#include "dsp/pitch/AntiAliasFir.h"
#include "dsp/pitch/AntiAliasFirFused.h"
#include "platform/VectorKernelTable.h"
#include "platform/VectorKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace
{
// A second of noise with a sine on top, at 44.1 kHz.
std::vector<float> noiseAndSine(size_t n)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] =
            noise(random) + 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 220.0 * i / 44100.0));
    return x;
}

// The low-pass's taps for a cutoff, oldest sample first, read back through its impulse response.
std::vector<float> reversedTaps(double cutoff)
{
    AntiAliasFir fir;
    fir.setCutoff(cutoff);
    std::vector<float> impulse(AntiAliasFir::kTaps + 8, 0.0f);
    impulse[0] = 1.0f;
    fir.process(impulse.data(), static_cast<int>(impulse.size()));
    return {impulse.rbegin() + 8, impulse.rend()};
}
} // namespace

// The anti-alias taps through the chosen (fused) kernel against the baseline kernel on the same input: every
// step the shifters take, every start, lengths that leave outputs over after the groups of eight.
TEST(AntiAliasFused, TapsAgreeWithTheBaselineWithinRounding)
{
    if (!vexa::vec::fusedForms())
        GTEST_SKIP() << "no AVX2 with FMA here";
    const std::vector<float> x = noiseAndSine(44100 + AntiAliasFir::kTaps);
    const float* in = x.data() + AntiAliasFir::kTaps - 1;
    const auto n = static_cast<unsigned>(x.size()) - AntiAliasFir::kTaps + 1;
    float worst = 0.0f;
    for (double cutoff : {0.25, 0.125, 0.37})
    {
        const std::vector<float> r = reversedTaps(cutoff);
        for (unsigned step : {1u, 2u, 3u, 4u})
            for (unsigned first = 0; first < step; ++first)
                for (unsigned length : {n, 7u, 61u, 200u})
                {
                    std::vector<float> fused(n, 0.0f), plain(n, 0.0f);
                    vexa::vec::kernels().firLanesStrided(in, r.data(), AntiAliasFir::kTaps, fused.data(),
                                                         length, step, first);
                    vexa::vec::baselineKernels.firLanesStrided(in, r.data(), AntiAliasFir::kTaps,
                                                               plain.data(), length, step, first);
                    for (unsigned j = 0; j < n; ++j)
                    {
                        const bool written = j < length && j >= first && (j - first) % step == 0;
                        if (!written)
                        {
                            ASSERT_EQ(fused[j], 0.0f) << j;
                        }
                        worst = std::max(worst, std::fabs(fused[j] - plain[j]));
                    }
                }
    }
    EXPECT_LE(worst, 1e-6f);
}

// The shifters' own fused form, the input split into phases and the taps at rounding level left
// out, against the baseline kernel: every whole ratio's step up to the widest, every start, the
// cutoffs the octave shifts design (a quarter and an eighth of the rate, where the design's zeros
// are), passes cut short and longer than one.
TEST(AntiAliasFused, PhaseSplitTapsAgreeWithTheBaselineWithinRounding)
{
    if (!vexa::vec::fusedForms())
        GTEST_SKIP() << "no AVX2 with FMA here";
    const std::vector<float> x = noiseAndSine(44100 + AntiAliasFir::kTaps);
    const float* in = x.data() + AntiAliasFir::kTaps - 1;
    const int n = static_cast<int>(x.size()) - AntiAliasFir::kTaps + 1;
    float worst = 0.0f;
    for (double cutoff : {0.25, 0.125, 0.37, 0.5 / 3.0, 0.5 / 16.0})
    {
        const std::vector<float> r = reversedTaps(cutoff);
        for (int step : {1, 2, 3, 4, 5, 8, 16})
            for (int first = 0; first < step; ++first)
                for (int length : {n, 7, 61, 200, 1029})
                {
                    PhaseTaps taps;
                    taps.build(r.data(), step);
                    std::vector<float> fused(static_cast<size_t>(n), 0.0f),
                        plain(static_cast<size_t>(n), 0.0f);
                    avx2::antiAliasStepped(in, taps, fused.data(), length, first);
                    vexa::vec::baselineKernels.firLanesStrided(
                        in, r.data(), AntiAliasFir::kTaps, plain.data(), static_cast<unsigned>(length),
                        static_cast<unsigned>(step), static_cast<unsigned>(first));
                    for (int j = 0; j < n; ++j)
                    {
                        const bool written = j < length && j >= first && (j - first) % step == 0;
                        if (!written)
                        {
                            ASSERT_EQ(fused[static_cast<size_t>(j)], 0.0f) << j;
                        }
                        worst = std::max(
                            worst, std::fabs(fused[static_cast<size_t>(j)] - plain[static_cast<size_t>(j)]));
                    }
                }
    }
    EXPECT_LE(worst, 1e-6f);
}
