/*
 * Checks the packed real FFT and the complex FFT for scaling, bin layout, strides, size limits and
 * use on several threads. Packed splits real samples into two half-length arrays,
 * RealFFT::forward() transforms them in place, and the results are compared with closed-form
 * values or a direct DFT. Real forward output is twice the mathematical DFT, with DC in re[0] and
 * Nyquist in im[0], and the inverse does not divide by the size.
 */
#include "platform/VectorDSP.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

namespace
{
using Vec = std::vector<float>;
constexpr double kPi = std::numbers::pi;

// Real samples packed into split form (even samples in re, odd in im) the way callers do it.
struct Packed
{
    Vec re, im;
    // Points into re and im, so it must be declared after them to be initialised last. Moving a
    // Packed keeps the vector buffers and so these pointers; a copy would still point at the
    // source's arrays.
    DSPSplitComplex z;

    explicit Packed(const Vec& x) : re(x.size() / 2), im(x.size() / 2), z{re.data(), im.data()}
    {
        // The interleaved stride counts floats, so 2 means consecutive pairs: x[0], x[1] go to
        // re[0], im[0].
        vDSP_ctoz(reinterpret_cast<const DSPComplex*>(x.data()), 2, &z, 1, x.size() / 2);
    }

    Vec unpack() const
    {
        Vec x(2 * re.size());
        vDSP_ztoc(&z, 1, reinterpret_cast<DSPComplex*>(x.data()), 2, re.size());
        return x;
    }
};

class RealFFT : public ::testing::Test
{
protected:
    static constexpr vDSP_Length kLog2Max = 12;
    // Serves sizes up to 2^12 = 4096. GoogleTest builds a new fixture for each test, so setups are
    // not shared between tests.
    FFTSetup setup = vDSP_create_fftsetup(kLog2Max, kFFTRadix2);
    ~RealFFT() override { vDSP_destroy_fftsetup(setup); }

    Packed forward(const Vec& x)
    {
        Packed p(x);
        // The length must be a power of two, for which the logarithm is whole: 64 samples give 6.
        vDSP_fft_zrip(setup, &p.z, 1, static_cast<vDSP_Length>(std::log2(x.size())), FFT_FORWARD);
        return p;
    }
};

// The cycle count may be fractional; 3.3 cycles spread over many bins instead of filling one.
Vec tone(size_t n, double cycles, double phase)
{
    Vec x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = static_cast<float>(std::cos(2.0 * kPi * cycles * static_cast<double>(i) / n + phase));
    return x;
}

TEST(VectorFFT, PackingPutsEvenSamplesInRealPart)
{
    const Vec x = {1, 2, 3, 4, 5, 6};
    Packed p(x);
    EXPECT_EQ(p.re, (Vec{1, 3, 5}));
    EXPECT_EQ(p.im, (Vec{2, 4, 6}));
    EXPECT_EQ(p.unpack(), x);
}

TEST_F(RealFFT, CosineAndSineAtBinKGiveTwiceTheDft)
{
    // cos: X[k] = N / 2, so the packed bin holds N; sin (phase -pi/2): X[k] = -i N / 2.
    constexpr size_t n = 64, k = 5;
    const Packed c = forward(tone(n, k, 0.0));
    const Packed s = forward(tone(n, k, -kPi / 2));
    for (size_t b = 0; b < n / 2; ++b)
    {
        const float expected = b == k ? static_cast<float>(n) : 0.0f;
        EXPECT_NEAR(c.re[b], expected, 1e-4f) << b;
        EXPECT_NEAR(c.im[b], 0.0f, 1e-4f) << b;
        EXPECT_NEAR(s.re[b], 0.0f, 1e-4f) << b;
        EXPECT_NEAR(s.im[b], -expected, 1e-4f) << b;
    }
}

TEST_F(RealFFT, DcInRealZeroNyquistInImagZero)
{
    constexpr size_t n = 16;
    const Packed dc = forward(Vec(n, 1.0f));
    EXPECT_FLOAT_EQ(dc.re[0], 2.0f * n);
    EXPECT_FLOAT_EQ(dc.im[0], 0.0f);
    Vec alt(n);
    for (size_t i = 0; i < n; ++i)
        alt[i] = i % 2 ? -1.0f : 1.0f;
    // At bin 8 the 16 samples add up to 16, doubled to 32. The arrays have only bins 0 to 7, so
    // this value takes the imaginary part of bin 0, which is always zero for real input.
    const Packed nyq = forward(alt);
    EXPECT_FLOAT_EQ(nyq.re[0], 0.0f);
    EXPECT_FLOAT_EQ(nyq.im[0], 2.0f * n);
    for (size_t b = 1; b < n / 2; ++b)
    {
        EXPECT_NEAR(std::hypot(dc.re[b], dc.im[b]), 0.0f, 1e-5f);
        EXPECT_NEAR(std::hypot(nyq.re[b], nyq.im[b]), 0.0f, 1e-5f);
    }
}

TEST_F(RealFFT, MatchesDirectDftAtEverySizeOfOneSetup)
{
    // Sizes below the setup's maximum use the same twiddle table at a step.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (vDSP_Length log2n : {1ul, 2ul, 3ul, 7ul, kLog2Max})
    {
        const size_t n = size_t{1} << log2n;
        Vec x(n);
        for (float& v : x)
            v = d(rng);
        const Packed p = forward(x);
        for (size_t k = 0; k <= n / 2; ++k)
        {
            std::complex<double> X = 0.0;
            // Reducing k * i modulo n keeps the angle within one turn, so the reference stays
            // accurate at 4096 points.
            for (size_t i = 0; i < n; ++i)
                X += static_cast<double>(x[i]) * std::polar(1.0, -2.0 * kPi * double(k * i % n) / double(n));
            // Rounding errors grow with the size, so the tolerance does too: about 0.008 at 4096
            // points.
            const double tol = 2e-6 * n;
            // Both end bins are real and share element 0. Bin n / 2 must not reach the checks
            // below, as it would index past the end of the arrays.
            if (k == 0 || k == n / 2)
            {
                EXPECT_NEAR(k == 0 ? p.re[0] : p.im[0], 2.0 * X.real(), tol) << n << " " << k;
                continue;
            }
            EXPECT_NEAR(p.re[k], 2.0 * X.real(), tol) << n << " " << k;
            EXPECT_NEAR(p.im[k], 2.0 * X.imag(), tol) << n << " " << k;
        }
    }
}

TEST_F(RealFFT, ForwardThenInverseScalesByTwoN)
{
    for (vDSP_Length log2n : {1ul, 4ul, 10ul})
    {
        const size_t n = size_t{1} << log2n;
        const Vec x = tone(n, 3.3, 0.4);
        Packed p = forward(x);
        vDSP_fft_zrip(setup, &p.z, 1, log2n, FFT_INVERSE);
        const Vec y = p.unpack();
        // The factor 2 comes from the forward transform and N from the inverse: with 16 samples,
        // values return 32 times as large.
        for (size_t i = 0; i < n; ++i)
            ASSERT_NEAR(y[i], 2.0f * n * x[i], 1e-5f * n) << n << " " << i;
    }
}

TEST_F(RealFFT, InverseOfPackedValuesIsUnnormalisedSum)
{
    // Packed value v at bin k (k = 1 .. N/2 - 1) stands for v at k and conj(v) at N - k.
    constexpr size_t n = 32, k = 3;
    Packed p(Vec(n, 0.0f));
    p.re[0] = 1.0f;   // DC: adds 1 to every sample
    p.im[0] = 0.5f;   // Nyquist: adds 0.5 (-1)^i
    // The bin and its mirror add up to twice the real part of v e^(iw). With v = 0.25 - 0.75i that
    // is 0.5 cos(w) + 1.5 sin(w).
    p.re[k] = 0.25f;  // adds 0.5 cos(2 pi k i / N)
    p.im[k] = -0.75f; // adds 1.5 sin(2 pi k i / N)
    vDSP_fft_zrip(setup, &p.z, 1, 5, FFT_INVERSE);
    const Vec y = p.unpack();
    for (size_t i = 0; i < n; ++i)
    {
        const double w = 2.0 * kPi * k * i / n;
        const double expected = 1.0 + (i % 2 ? -0.5 : 0.5) + 0.5 * std::cos(w) + 1.5 * std::sin(w);
        EXPECT_NEAR(y[i], expected, 1e-5) << i;
    }
}

TEST_F(RealFFT, StridedSplitArraysGiveSameResult)
{
    constexpr size_t n = 64;
    const Vec x = tone(n, 7.5, 1.0);
    const Packed unit = forward(x);
    // Room for 32 elements at stride 2; the NaN gaps must still be there after the transform.
    Vec re(2 * n / 2, NAN), im(2 * n / 2, NAN);
    DSPSplitComplex z{re.data(), im.data()};
    vDSP_ctoz(reinterpret_cast<const DSPComplex*>(x.data()), 2, &z, 2, n / 2);
    vDSP_fft_zrip(setup, &z, 2, 6, FFT_FORWARD);
    for (size_t k = 0; k < n / 2; ++k)
    {
        EXPECT_EQ(re[2 * k], unit.re[k]) << k;
        EXPECT_EQ(im[2 * k], unit.im[k]) << k;
        EXPECT_TRUE(std::isnan(re[2 * k + 1])) << k;
    }
}

TEST_F(RealFFT, SizesOutsideTheSetupAreRefused)
{
    // 2^13 samples make the buffer large enough for the size asked for below, so the refusal
    // concerns the setup's limit and not the data.
    Packed p(tone(1 << 13, 1.0, 0.0));
    const Vec before = p.re;
    vDSP_fft_zrip(setup, &p.z, 1, kLog2Max + 1, FFT_FORWARD);
    vDSP_fft_zrip(setup, &p.z, 1, 0, FFT_FORWARD);
    vDSP_fft_zrip(nullptr, &p.z, 1, 4, FFT_FORWARD);
    EXPECT_EQ(p.re, before);
    EXPECT_EQ(vDSP_create_fftsetup(4, kFFTRadix3), nullptr);
    vDSP_destroy_fftsetup(nullptr);
}

TEST_F(RealFFT, ComplexFftIsUnnormalisedBothWays)
{
    constexpr size_t n = 16;
    Vec re(n, 0.0f), im(n, 0.0f);
    re[1] = 1.0f; // delta at 1: X[k] = e^(-2 pi i k / N)
    DSPSplitComplex z{re.data(), im.data()};
    vDSP_fft_zip(setup, &z, 1, 4, FFT_FORWARD);
    for (size_t k = 0; k < n; ++k)
    {
        EXPECT_NEAR(re[k], std::cos(2.0 * kPi * k / n), 1e-6) << k;
        EXPECT_NEAR(im[k], -std::sin(2.0 * kPi * k / n), 1e-6) << k;
    }
    // Without normalisation the delta returns at index 1 as 16 instead of 1.
    vDSP_fft_zip(setup, &z, 1, 4, FFT_INVERSE);
    for (size_t k = 0; k < n; ++k)
    {
        EXPECT_NEAR(re[k], k == 1 ? float(n) : 0.0f, 1e-5) << k;
        EXPECT_NEAR(im[k], 0.0f, 1e-5) << k;
    }
}

TEST(VectorFFT, SetupsMadeAndUsedOnSeveralThreads)
{
    // Planning is serialised inside; transforms on separate setups run concurrently.
    std::vector<std::thread> threads;
    // Integers, not bool: std::vector<bool> packs its flags into shared words, and threads writing
    // neighbouring flags would race.
    std::vector<int> ok(4, 0);
    for (size_t t = 0; t < 4; ++t)
        threads.emplace_back(
            [t, &ok]
            {
                for (int r = 0; r < 20; ++r)
                {
                    // Each thread uses its own size, from 64 to 512 points.
                    FFTSetup s = vDSP_create_fftsetup(6 + t, kFFTRadix2);
                    if (!s)
                        return;
                    Packed p(Vec(size_t{64} << t, 1.0f));
                    vDSP_fft_zrip(s, &p.z, 1, 6 + t, FFT_FORWARD);
                    vDSP_destroy_fftsetup(s);
                    // Small whole numbers add up exactly in float, so plain comparison works.
                    // Returning early leaves the flag at 0, which fails the final check.
                    if (p.re[0] != 2.0f * (64 << t))
                        return;
                }
                ok[t] = 1;
            });
    // Joining makes the flags visible to this thread, and destroying a thread that was not joined
    // would end the program.
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(ok, (std::vector<int>{1, 1, 1, 1}));
}
} // namespace
