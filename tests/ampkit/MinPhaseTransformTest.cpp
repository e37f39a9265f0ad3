#include "ampkit/tonematching/MinPhaseTransform.h"
#include "ampkit/tonematching/FIR2Imp.h"
#include "ampkit/tonematching/ProcessBiQuad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace
{
double magnitudeAt(const std::vector<double>& h, double f) // f: cycles per sample
{
    std::complex<double> s = 0.0;
    for (size_t n = 0; n < h.size(); ++n)
        s += h[n] * std::polar(1.0, -2.0 * std::numbers::pi * f * static_cast<double>(n));
    return std::abs(s);
}

// Share of the energy in the first `count` taps.
double energyShare(const std::vector<double>& h, size_t count)
{
    double head = 0.0, all = 0.0;
    for (size_t n = 0; n < h.size(); ++n)
    {
        all += h[n] * h[n];
        if (n < count)
            head += h[n] * h[n];
    }
    return head / all;
}

// A Hamming-windowed sinc low-pass at a quarter of the sample rate: linear phase, its energy
// in the middle.
std::vector<double> linearPhaseLowPass(int taps)
{
    std::vector<double> h(static_cast<size_t>(taps));
    const double mid = (taps - 1) / 2.0;
    for (int n = 0; n < taps; ++n)
    {
        const double t = n - mid;
        const double sinc = t == 0.0 ? 0.5 : std::sin(0.5 * std::numbers::pi * t) / (std::numbers::pi * t);
        h[static_cast<size_t>(n)] = sinc * (0.54 - 0.46 * std::cos(2.0 * std::numbers::pi * n / (taps - 1)));
    }
    return h;
}

// A truncated decaying exponential: its zeros lie on a circle of radius 0.8 inside the unit
// circle, so it is minimum-phase already.
TEST(MinPhaseTransform, MinimumPhaseFilterComesBackUnchanged)
{
    std::vector<double> h(64);
    for (size_t n = 0; n < h.size(); ++n)
        h[n] = std::pow(0.8, static_cast<double>(n));
    std::vector<double> t = h;
    double delay = -1.0;
    ASSERT_TRUE(vexa::calcMinPhaseTransform(t.data(), 64, 2, true, &delay));
    for (size_t n = 0; n < h.size(); ++n)
        EXPECT_NEAR(t[n], h[n], 1e-4) << "tap " << n;
    EXPECT_GT(delay, 0.0);
    EXPECT_LT(delay, 5.0);
}

TEST(MinPhaseTransform, LinearPhaseFilterKeepsItsMagnitudeWithItsEnergyFirst)
{
    for (int taps : {255, 2048})
    {
        const std::vector<double> h = linearPhaseLowPass(taps);
        std::vector<double> t = h;
        ASSERT_TRUE(vexa::calcMinPhaseTransform(t.data(), taps));
        for (double f = 0.0; f < 0.5; f += 0.0123)
        {
            const double a = magnitudeAt(h, f), b = magnitudeAt(t, f);
            if (a > 1e-2)
                EXPECT_NEAR(20.0 * std::log10(b / a), 0.0, 0.01) << taps << " taps at " << f;
            else
                EXPECT_NEAR(b, a, 2e-3) << taps << " taps at " << f;
        }
        // Minimum phase has the most energy up to every tap of all filters of this magnitude.
        for (size_t k = 1; k < h.size(); k += 7)
            ASSERT_GE(energyShare(t, k), energyShare(h, k) - 1e-6) << taps << " taps, first " << k;
        EXPECT_GT(energyShare(t, static_cast<size_t>(taps) / 10), 0.95) << taps << " taps";
    }
}

TEST(MinPhaseTransform, RefusesAnEmptyKernel)
{
    double x = 1.0;
    EXPECT_FALSE(vexa::calcMinPhaseTransform(&x, 0));
    EXPECT_FALSE(vexa::calcMinPhaseTransform(nullptr, 4));
}

// The frequency-sampling design follows a smooth magnitude curve given at a few points.
TEST(FIR2Imp, FollowsTheMagnitudeCurve)
{
    const float freq[] = {0.0f, 0.2f, 0.5f, 1.0f};
    const float mag[] = {1.0f, 1.0f, 0.25f, 0.25f};
    FIR2Imp design;
    for (int taps : {255, 2048})
    {
        std::vector<float> out(static_cast<size_t>(taps));
        ASSERT_TRUE(design.CreatFIR(4, freq, mag, taps, out.data()));
        const std::vector<double> h(out.begin(), out.end());
        struct Probe
        {
            double f, mag;
        };
        // f in cycles per sample: 0.05 = 0.1 of Nyquist.
        for (Probe p : {Probe{0.05, 1.0}, Probe{0.175, 0.625}, Probe{0.4, 0.25}})
            EXPECT_NEAR(magnitudeAt(h, p.f), p.mag, 0.01) << taps << " taps at " << p.f;
    }
    std::vector<float> out(16, -1.0f);
    EXPECT_FALSE(design.CreatFIR(1, freq, mag, 16, out.data()));
    EXPECT_EQ(out[0], -1.0f);
}

TEST(ProcessBiQuad, NormalisesByA0AndRunsTheRecursion)
{
    const float b[3] = {0.4f, 0.2f, 0.1f};
    const float a[3] = {2.0f, -0.5f, 0.25f};
    ProcessBiQuad f;
    f.SetCoef(b, a);
    EXPECT_EQ(f.a0, 1.0f);
    EXPECT_FLOAT_EQ(f.b0, 0.2f);
    EXPECT_FLOAT_EQ(f.a1, -0.25f);
    std::vector<float> x(50, 0.0f), y(50);
    x[0] = 1.0f;
    f.Process(x.data(), y.data(), 50);
    std::vector<double> ref(50);
    for (size_t n = 0; n < 50; ++n)
    {
        double v = 0.0;
        for (size_t k = 0; k < 3; ++k)
            v += n >= k ? b[k] / 2.0 * x[n - k] : 0.0;
        v -= (n >= 1 ? -0.25 * ref[n - 1] : 0.0) + (n >= 2 ? 0.125 * ref[n - 2] : 0.0);
        ref[n] = v;
        EXPECT_NEAR(y[n], ref[n], 1e-6) << n;
    }
    const float zero[3] = {0.0f, 1.0f, 1.0f};
    f.SetCoef(b, zero);
    EXPECT_FLOAT_EQ(f.b0, 0.2f) << "an a0 of 0 is refused";
}
} // namespace
