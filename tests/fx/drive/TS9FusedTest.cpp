// The TS9s' blocks built for AVX2 with FMA agree with the plain ones within rounding: noise and a
// sine through two instances, one in each form, at three rates, several drives and block lengths.
#include "dsp/LibCommon.h"
#include "fx/drive/FxTS9.h"
#include "fx/drive/fxDistortionTS9.h"
#include "platform/VectorKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <typeinfo>
#include <vector>

namespace
{
std::vector<float> noiseAndSine(float rate)
{
    const auto frames = static_cast<size_t>(1.5f * rate);
    std::vector<float> x(frames);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    for (size_t i = 0; i < frames; ++i)
        x[i] = (i < frames / 2 ? noise(random) : 0.0f) +
               0.5f * std::sin(2.0f * std::numbers::pi_v<float> * 220.0f * static_cast<float>(i) / rate);
    return x;
}

// The fused output b against the plain a. The curve's slope near 0 is some 400 times its input
// gain: a rounding step before it comes out that much larger.
void expectWithinRounding(const std::vector<float>& a, const std::vector<float>& b)
{
    float peak = 0.0f, worst = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
    {
        peak = std::max(peak, std::abs(a[i]));
        worst = std::max(worst, std::abs(a[i] - b[i]));
    }
    EXPECT_GT(peak, 0.01f);
    EXPECT_LE(worst, 5e-5f * peak);
}

template <class Fx> void expectFormsAgree(float drive)
{
    for (const float rate : {44100.0f, 48000.0f, 96000.0f})
        for (const unsigned block : {1u, 37u, 128u, 512u})
        {
            SCOPED_TRACE(testing::Message() << typeid(Fx).name() << " " << rate << " Hz, block " << block
                                            << ", drive " << drive);
            LibCommon::sampleRate = rate;
            auto plain = std::make_unique<Fx>();
            auto fused = std::make_unique<Fx>();
            for (Fx* fx : {plain.get(), fused.get()})
                fx->setParameter(0, drive);
            const std::vector<float> x = noiseAndSine(rate);
            std::vector<float> a(x.size()), b(x.size());
            for (size_t done = 0; done < x.size(); done += block)
            {
                const auto n = static_cast<unsigned>(std::min<size_t>(block, x.size() - done));
                plain->renderForm(false, x.data() + done, a.data() + done, n);
                fused->renderForm(true, x.data() + done, b.data() + done, n);
            }
            expectWithinRounding(a, b);
        }
}

class TS9Forms : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!vexa::vec::fusedForms())
            GTEST_SKIP() << "no AVX2 with FMA here";
    }
    void TearDown() override { LibCommon::sampleRate = 44100.0f; }
};

// A burst, then silence long enough for the plain form's filters to settle on subnormal values:
// the fused form's output, which passes no later guard, holds none of them (nor -0).
TEST_F(TS9Forms, FusedOutputIsGuarded)
{
    LibCommon::sampleRate = 48000.0f;
    FxTS9 plain, fused;
    std::vector<float> x(144000, 0.0f);
    std::fill(x.begin(), x.begin() + 480, 0.5f);
    std::vector<float> a(x.size()), b(x.size());
    for (size_t done = 0; done < x.size(); done += 96)
    {
        plain.renderForm(false, x.data() + done, a.data() + done, 96);
        fused.renderForm(true, x.data() + done, b.data() + done, 96);
    }
    const auto nonNormal = [](float v)
    { return std::fpclassify(v) == FP_SUBNORMAL || (std::signbit(v) && v == 0.0f); };
    EXPECT_GT(std::count_if(a.begin(), a.end(), nonNormal), 0);
    EXPECT_EQ(std::count_if(b.begin(), b.end(), nonNormal), 0);
}

// The fused form skips the level glide's steps while a step would give its gain back unchanged;
// the gain must still match the glide stepped frame by frame, through the rest and after the
// level knob moves on.
TEST_F(TS9Forms, FusedLevelGlideMatchesItsStepsThroughRests)
{
    LibCommon::sampleRate = 48000.0f;
    FxTS9 fx;
    const std::vector<float> x = noiseAndSine(48000.0f);
    std::vector<float> y(x.size());
    DriveStages::Glide expected = fx.levelTaper();
    unsigned rested = 0;
    for (const float level : {0.5f, 0.8f, 0.2f})
    {
        fx.setParameter(2, level);
        expected.step = fx.levelTaper().step;
        for (size_t done = 0; done + 64 <= x.size(); done += 64)
        {
            const float before = expected.gain;
            fx.renderForm(true, x.data() + done, y.data() + done, 64);
            for (int t = 0; t < 64; ++t)
                expected.gain = std::fma(expected.gain, 0.998f, expected.step);
            rested += expected.gain == before ? 1u : 0u;
            ASSERT_EQ(fx.levelTaper().gain, expected.gain) << "level " << level << ", frame " << done;
        }
    }
    EXPECT_GT(rested, 0u);
}

// The tone knob moves the band filters' coefficients: the fused form's states must carry over
// such a move as the plain form's do.
TEST_F(TS9Forms, FusedAgreesWithPlainThroughToneMoves)
{
    LibCommon::sampleRate = 48000.0f;
    FxTS9 plain, fused;
    const std::vector<float> x = noiseAndSine(48000.0f);
    std::vector<float> a(x.size()), b(x.size());
    constexpr unsigned kBlock = 64;
    for (size_t done = 0, k = 0; done < x.size(); done += kBlock, ++k)
    {
        if (k % 40 == 39)
            for (FxTS9* fx : {&plain, &fused})
                fx->setParameter(1, static_cast<float>(k % 7) / 6.0f);
        const auto n = static_cast<unsigned>(std::min<size_t>(kBlock, x.size() - done));
        plain.renderForm(false, x.data() + done, a.data() + done, n);
        fused.renderForm(true, x.data() + done, b.data() + done, n);
    }
    expectWithinRounding(a, b);
}

TEST_F(TS9Forms, FusedAgreesWithPlainWithinRounding)
{
    for (const float drive : {0.0f, 0.6f, 1.0f})
    {
        expectFormsAgree<FxTS9>(drive);
        expectFormsAgree<fxDistortionTS9>(drive);
    }
}
} // namespace
