// The clipping stages' forms built with fused multiply-adds against the block path's forms: the
// same input, mono and as a two-channel pair, within rounding of the output's peak. The high-gain
// clippers amplify rounding: moving every input sample of the block path by one ulp moves its
// output by up to 5e-5 of the peak, about what fusing does; the bound is the golden files'.
#include "VexaDistTest.h"

#include "dsp/MultiChannelFx.h"
#include "fx/drive/vexadist/VexaDistClipStage.h"
#include "fx/drive/vexadist/VexaDistClipper.h"
#include "platform/VectorKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
using DSPLib::MultiChannelFx;
using namespace vexa::test;

struct Setting
{
    const char* id;
    int codeIndex; // the clipper code's parameter
    float code;
    int characterIndex; // drive or tone character
    float character;
};

const Setting kSettings[] = {
    {"VD.PreDist", 8, 0.004f, 4, 1.0f},  {"VD.PreDist", 8, 0.003f, 4, 0.0f},
    {"VD.PreDist", 8, 0.002f, 4, 1.0f},  {"VD.PreDist", 8, 0.0035f, 4, 0.0f},
    {"VD.PostDist", 5, 0.0f, 9, 0.0f},   {"VD.PostDist", 5, 0.004f, 9, 1.0f},
    {"VD.PostDist", 5, 0.003f, 9, 0.0f}, {"VD.PostDist", 5, 0.001f, 9, 1.0f},
};

// Two seconds of noise (with loud bursts) over a sine, different on each channel.
std::vector<float> signal(float rate, unsigned seed)
{
    const int frames = static_cast<int>(2.0f * rate);
    std::vector<float> x = SignalGenerator::sine(rate, 220.0 * seed, frames, 0.3f);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-0.3f, 0.3f);
    for (int i = 0; i < frames; ++i)
        x[static_cast<size_t>(i)] += u(rng) * (i % 5000 < 600 ? 4.0f : 1.0f);
    return x;
}

// signal() for each of `channels`, seeds from `seed` on.
std::vector<std::vector<float>> signals(float rate, unsigned seed, int channels)
{
    std::vector<std::vector<float>> x;
    for (int c = 0; c < channels; ++c)
        x.push_back(signal(rate, seed + static_cast<unsigned>(c)));
    return x;
}

std::unique_ptr<MultiChannelFx> make(const Setting& s, float rate, int channels, bool fused)
{
    LibCommon::sampleRate = rate;
    auto fx = std::make_unique<MultiChannelFx>(s.id);
    fx->setChannels(channels);
    fx->setSampleRate(rate);
    fx->setParameter(s.codeIndex, s.code);
    fx->setParameter(s.characterIndex, s.character);
    for (int i = 0; i < 4; ++i) // the input filters on
        fx->setParameter(i, i % 2 == 0 ? 1.0f : 0.7f);
    for (int slot = 0; slot < fx->numInstances(); ++slot)
        dynamic_cast<VexaDistClipStage&>(*fx->instance(slot)).allowFusedForms(fused);
    fx->powerOn(true);
    return fx;
}

// The channels of `in` through fx in blocks of the lengths `cuts` gives, over and over.
std::vector<std::vector<float>> run(MultiChannelFx& fx, std::vector<std::vector<float>> in,
                                    const std::vector<int>& cuts)
{
    const int channels = static_cast<int>(in.size());
    const int frames = static_cast<int>(in[0].size());
    std::vector<std::vector<float>> out(in.size(), std::vector<float>(in[0].size(), 0.0f));
    for (int from = 0, block = 0, cut = 0; from < frames; from += block, ++cut)
    {
        block = cuts[static_cast<size_t>(cut) % cuts.size()];
        float* ins[2];
        float* outs[2];
        for (int c = 0; c < channels; ++c)
        {
            ins[c] = in[static_cast<size_t>(c)].data() + from;
            outs[c] = out[static_cast<size_t>(c)].data() + from;
        }
        fx.process({channels, std::min(block, frames - from), ins, outs, ins});
    }
    return out;
}

std::vector<std::vector<float>> run(MultiChannelFx& fx, std::vector<std::vector<float>> in, int block)
{
    return run(fx, std::move(in), std::vector<int>{block});
}

double largestDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    double diff = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        diff = std::max(diff, static_cast<double>(std::fabs(a[i] - b[i])));
    return diff;
}

class VexaDistFused : public FxFamilyTest
{
};

TEST_F(VexaDistFused, AgreesWithTheBlockPathWithinRounding)
{
    if (!vexa::vec::fusedForms())
        GTEST_SKIP() << "no fused forms on this processor";
    double worst = 0.0;
    for (const Setting& s : kSettings)
        for (const float rate : {44100.0f, 96000.0f})
            for (const int block : {37, 128, 512})
                for (const int channels : {1, 2})
                {
                    SCOPED_TRACE(testing::Message()
                                 << s.id << " code " << s.code << " character " << s.character << " rate "
                                 << rate << " block " << block << " channels " << channels);
                    std::vector<std::vector<float>> in = {signal(rate, 1)};
                    if (channels == 2)
                        in.push_back(signal(rate, 2));
                    auto fused = make(s, rate, channels, true);
                    auto plain = make(s, rate, channels, false);
                    const auto a = run(*fused, in, block);
                    const auto b = run(*plain, in, block);
                    for (int c = 0; c < channels; ++c)
                    {
                        const auto& x = a[static_cast<size_t>(c)];
                        const auto& y = b[static_cast<size_t>(c)];
                        const float peak = peakOf(y);
                        ASSERT_GT(peak, 1e-3f);
                        double diff = 0.0;
                        for (size_t i = 0; i < x.size(); ++i)
                            diff = std::max(diff, static_cast<double>(std::fabs(x[i] - y[i])));
                        EXPECT_LE(diff, 1e-4 * peak) << "channel " << c;
                        worst = std::max(worst, diff / peak);
                    }
                }
    RecordProperty("worstRelativeDifference", std::to_string(worst));
    std::printf("largest difference: %.3g of peak\n", worst);
}

// The drive knob's bands are set up for each block and handed back after it: through blocks
// of a frame or two that round trip runs every frame, and must not walk the bands away.
TEST_F(VexaDistFused, VintageDriveKeepsWithinRoundingThroughTinyBlocks)
{
    if (!vexa::vec::fusedForms())
        GTEST_SKIP() << "no fused forms on this processor";
    const Setting vintage = kSettings[0];
    for (const int block : {1, 2})
        for (const int channels : {1, 2})
        {
            SCOPED_TRACE(testing::Message() << "block " << block << " channels " << channels);
            std::vector<std::vector<float>> in = {signal(48000.0f, 3)};
            if (channels == 2)
                in.push_back(signal(48000.0f, 4));
            const auto a = run(*make(vintage, 48000.0f, channels, true), in, block);
            const auto b = run(*make(vintage, 48000.0f, channels, false), in, block);
            for (size_t c = 0; c < a.size(); ++c)
            {
                const float peak = peakOf(b[c]);
                double diff = 0.0;
                for (size_t i = 0; i < a[c].size(); ++i)
                    diff = std::max(diff, static_cast<double>(std::fabs(a[c][i] - b[c][i])));
                EXPECT_LE(diff, 1e-4 * peak) << "channel " << c;
            }
        }
}

// Pieces of every length against the block path cut the same way: the oversampler's histories
// carry across blocks, pieces of 241 to 256 samples and buffer rewinds included.
TEST_F(VexaDistFused, HistoriesFollowAnyBlockCuts)
{
    if (!vexa::vec::fusedForms())
        GTEST_SKIP() << "no fused forms on this processor";
    const std::vector<int> cuts = {241, 255, 256, 1, 250, 17, 300, 511, 244, 3};
    for (const Setting& s : kSettings)
        for (const int channels : {1, 2})
        {
            SCOPED_TRACE(testing::Message() << s.id << " code " << s.code << " channels " << channels);
            const auto in = signals(48000.0f, 5, channels);
            const auto a = run(*make(s, 48000.0f, channels, true), in, cuts);
            const auto b = run(*make(s, 48000.0f, channels, false), in, cuts);
            for (size_t c = 0; c < a.size(); ++c)
                EXPECT_LE(largestDifference(a[c], b[c]), 1e-4 * peakOf(b[c])) << "channel " << c;
        }
}

// A rate change clears the histories as it clears the block path's: after a move from 44.1 to
// 96 kHz mid-stream the two forms still agree.
TEST_F(VexaDistFused, RateChangeClearsTheHistories)
{
    if (!vexa::vec::fusedForms())
        GTEST_SKIP() << "no fused forms on this processor";
    for (const Setting& s : {kSettings[0], kSettings[4]})
        for (const int channels : {1, 2})
        {
            SCOPED_TRACE(testing::Message() << s.id << " channels " << channels);
            const auto before = signals(44100.0f, 7, channels), after = signals(96000.0f, 9, channels);
            std::vector<std::vector<float>> out[2];
            for (const bool fused : {true, false})
            {
                auto fx = make(s, 44100.0f, channels, fused);
                run(*fx, before, 100);
                LibCommon::sampleRate = 96000.0f;
                fx->setSampleRate(96000.0f);
                out[fused ? 0 : 1] = run(*fx, after, 100);
            }
            for (size_t c = 0; c < out[0].size(); ++c)
                EXPECT_LE(largestDifference(out[0][c], out[1][c]), 1e-4 * peakOf(out[1][c]))
                    << "channel " << c;
        }
}

// A sweep through and past the clippers' input holds, tiny values and signed zeros included.
std::vector<float> sweep()
{
    std::vector<float> x;
    for (int i = -3000; i <= 3000; ++i)
        x.push_back(static_cast<float>(i) * 2e-3f);
    for (float tiny : {1e-30f, -1e-30f, -0.0f, 3e-7f, -3e-7f})
        x.push_back(tiny);
    return x;
}

// The largest difference of wide(x, y, n) from plain(x, n) over the sweep, in rounding steps of
// `scale`; the wide form must give the same bits in pieces of any length, on either input.
template <class Plain, class Wide> double stepsOff(Plain plain, Wide wide, double scale)
{
    const std::vector<float> x = sweep();
    std::vector<float> a = x, b = x, other = x, pieces = x, unused(x.size());
    plain(a.data(), static_cast<unsigned>(a.size()));
    wide(b.data(), other.data(), static_cast<unsigned>(b.size()));
    for (size_t done = 0, m = 1; done < x.size(); done += m, m = m % 23 + 1)
        wide(pieces.data() + done, unused.data(), static_cast<unsigned>(std::min(m, x.size() - done)));
    EXPECT_EQ(pieces, b);
    EXPECT_EQ(other, b);
    double diff = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
        diff = std::max(diff, std::fabs(static_cast<double>(a[i]) - b[i]));
    return diff / (std::numeric_limits<float>::epsilon() * scale);
}

// Clippers 4 and 0's curves in the wide forms (the quotient refined from a reciprocal estimate,
// the quartic in Horner form) against the vector layer's, at several gains and biases and for
// windows measured at several levels: within a few rounding steps of the curve's scale (the
// estimate alone is off by about 2^-12 of it).
TEST_F(VexaDistFused, WideCurvesKeepWithinRounding)
{
    if (!vexa::vec::fusedForms())
        GTEST_SKIP() << "no fused forms on this processor";
    LibCommon::sampleRate = 48000.0f;
    double worst[2] = {0.0, 0.0};
    for (const auto stage : {VexaDistClipper::Stage::First, VexaDistClipper::Stage::Second})
        for (const float gain : {0.05f, 1.0f, 8.0f})
            for (const float bias : {-0.03f, -0.0052f, 0.0f, 0.0001f, 0.02f, 0.3f})
                for (const float level : {0.0f, 0.1f, 0.7f, 2.0f})
                {
                    SCOPED_TRACE(testing::Message()
                                 << "gain " << gain << " bias " << bias << " level " << level);
                    VexaDistClipper clipper(stage);
                    clipper.select(0.0f);
                    clipper.beginBlock(gain, 3.1622777f, bias);
                    float first = level, second = -level; // sets the window
                    clipper.shapePair(&first, &second, 1);
                    const vexa::vec::HeldRational2 t = clipper.trackingCurve();
                    const double tracked =
                        stepsOff([&](float* x, unsigned n) { vexa::vec::heldRational2(x, n, t); },
                                 [&](float* x, float* y, unsigned n) { avx2::refinedRational2(x, y, n, t); },
                                 t.post * std::max(std::fabs(t.low), std::fabs(t.high)) + std::fabs(t.dc));
                    EXPECT_LE(tracked, 8.0) << "clipper 4";
                    clipper.select(0.004f);
                    clipper.beginBlock(gain, 0.5f, bias);
                    const vexa::vec::BiasedQuartic q = clipper.quarticCurve();
                    const double h = std::max(std::fabs(q.lo), std::fabs(q.hi));
                    const double quartic = stepsOff(
                        [&](float* x, unsigned n) { vexa::vec::biasedQuartic(x, n, q); },
                        [&](float* x, float* y, unsigned n) { avx2::hornerQuartic(x, y, n, q); },
                        std::fabs(q.post) *
                            (std::fabs(q.a0) +
                             h * (std::fabs(q.a1) +
                                  h * (std::fabs(q.a2) + h * (std::fabs(q.a3) + h * std::fabs(q.a4))))));
                    EXPECT_LE(quartic, 8.0) << "clipper 0";
                    worst[0] = std::max(worst[0], tracked);
                    worst[1] = std::max(worst[1], quartic);
                }
    std::printf("largest differences: %.3g and %.3g rounding steps of the scale\n", worst[0], worst[1]);
}
} // namespace

// The fused forms clean their own output (no pass after them): a sample that is not finite or
// is subnormal leaves as 0 in every form, once the power-on fade is over. "VD.PostDist" at mix 0
// passes the input through (times 0 dB), non-finite and subnormal samples included;
// "VD.PreDist"'s DC blocker tails decay through the subnormal range after a burst.
TEST_F(VexaDistFused, EveryFormCleansItsOutput)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float odd[] = {1.0e-40f, -1.0e-40f, kInf, -kInf, std::numeric_limits<float>::quiet_NaN(), 0.25f};
    constexpr size_t kFade = 4096;
    std::vector<float> passed(kFade + 1000, 0.0f);
    for (size_t i = kFade; i < passed.size(); ++i)
        passed[i] = odd[i % std::size(odd)];
    std::vector<float> burst(kFade + 200000, 0.0f);
    for (size_t i = kFade; i < kFade + 100; ++i)
        burst[i] = i % 2 == 0 ? 1.0e-3f : -1.0e-3f;
    struct Run
    {
        Setting setting;
        int index; // a parameter set before the run (-1 none)
        float value;
        const std::vector<float>* in;
    };
    const Run runs[] = {{kSettings[4], 12, 0.0f, &passed}, {kSettings[0], -1, 0.0f, &burst}};
    for (const Run& r : runs)
        for (const bool fused : {true, false})
            for (const int channels : {1, 2})
            {
                SCOPED_TRACE(testing::Message()
                             << r.setting.id << " fused " << fused << " channels " << channels);
                auto fx = make(r.setting, 48000.0f, channels, fused);
                if (r.index >= 0)
                    fx->setParameter(r.index, r.value);
                const auto out =
                    run(*fx, std::vector<std::vector<float>>(static_cast<size_t>(channels), *r.in), 61);
                for (const auto& x : out)
                    EXPECT_TRUE(std::all_of(x.begin() + kFade, x.end(),
                                            [](float v) { return v == 0.0f || std::isnormal(v); }));
            }
}
