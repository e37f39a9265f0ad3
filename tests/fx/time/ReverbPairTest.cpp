// The two-channel forms of the reverbs' loops give each channel the bits of its one-channel form.
#include "fx/FxFamilyTest.h"

#include "fx/time/reverb/EarlyTapLine.h"
#include "fx/time/reverb/StereoSteps.h"
#include "fx/time/reverb/allpass.h"
#include "fx/time/reverb/comb.h"
#include "fx/time/reverb/fdn/FDNReverb.h"
#include "platform/VectorKernels.h"

#include <algorithm>
#include <vector>

namespace
{
using vexa::fxrun::SignalGenerator;

class ReverbPair : public FxFamilyTest
{
};

TEST_F(ReverbPair, VectorLaneStepsMatchTheScalarSteps)
{
    LibCommon::sampleRate = 48000.0f;
    FiltBiQuad shelf, lowPass;
    shelf.setHS(-6.0f, 3000.0f, 1.0f);
    lowPass.setLP(0.0f, 2500.0f, 0.7f);
    BiquadStep l = shelf.blockStep(), r = lowPass.blockStep();
    BiquadTdfStep tl, tr;
    tl.take(lowPass);
    tr.take(shelf);
    StereoSteps::BiquadPair biquads(l, r);
    StereoSteps::TransposedPair transposed(tl, tr);
    const std::vector<float> a = SignalGenerator::noise(500, 3), b = SignalGenerator::noise(500, 4);
    for (size_t i = 0; i < a.size(); ++i)
    {
        const __m128 x = StereoSteps::lanes(a[i], b[i]);
        const __m128 y = biquads.tick(x), z = transposed.tick(x);
        ASSERT_EQ(StereoSteps::left(y), l.tick(a[i])) << i;
        ASSERT_EQ(StereoSteps::right(y), r.tick(b[i])) << i;
        ASSERT_EQ(StereoSteps::left(z), tl.tick(a[i])) << i;
        ASSERT_EQ(StereoSteps::right(z), tr.tick(b[i])) << i;
    }
    BiquadStep kl, kr;
    biquads.keep(kl, kr);
    EXPECT_EQ(kl.y1, l.y1);
    EXPECT_EQ(kr.x2, r.x2);
    BiquadTdfStep ktl, ktr;
    transposed.keep(ktl, ktr);
    EXPECT_EQ(ktl.s1, tl.s1);
    EXPECT_EQ(ktr.s2, tr.s2);
}

// Eight combs of different lengths and loop settings over their own buffers.
// x[i] * gain, as a pass of its own would scale the input.
std::vector<float> scaledBy(const std::vector<float>& x, float gain)
{
    std::vector<float> y(x.size());
    std::transform(x.begin(), x.end(), y.begin(), [gain](float v) { return v * gain; });
    return y;
}

struct CombBank
{
    comb combs[8];
    std::vector<float> buffers[8];

    // Lines of shortest + 37 k samples, with `spare` more behind each.
    explicit CombBank(int shortest, int spare = 0)
    {
        for (int k = 0; k < 8; ++k)
        {
            buffers[k].assign(static_cast<size_t>(shortest + 37 * k + spare), 0.0f);
            combs[k].setbuffer(buffers[k].data(), shortest + 37 * k, spare);
            combs[k].setdamp(0.2f + 0.05f * static_cast<float>(k));
            combs[k].setfeedback(0.84f);
        }
    }
};

// The early line's wide passes (a pair's mean and one channel fed) against the plain pass: the
// same sums and line, in blocks that split its runs at the line's end and at the taps, from a
// start so quiet that the line flushes most of its samples to zero.
TEST_F(ReverbPair, EarlyLineWidePassesKeepThePlainBits)
{
    if (!vexa::vec::fusedForms())
        GTEST_SKIP() << "no wide pass here";
    std::vector<float> l = SignalGenerator::noise(9000, 21), r = SignalGenerator::noise(9000, 22);
    for (size_t j = 0; j < 3000; ++j)
    {
        l[j] *= 1e-37f;
        r[j] *= -1e-37f;
    }
    for (bool pair : {true, false})
        for (float rate : {0.0f, 44100.0f, 96000.0f, 192000.0f})
        {
            EarlyTapLine plain, wide;
            if (rate > 0.0f)
            {
                plain.setScaledTaps(rate);
                wide.setScaledTaps(rate);
            }
            ASSERT_TRUE(wide.tapsAtLeast(8));
            std::vector<float> expected(l.size()), got(l.size());
            const int blocks[] = {1, 7, 64, 37, 512, 300, 8, 2048};
            for (size_t from = 0, b = 0; from < l.size(); ++b)
            {
                const int n = std::min(blocks[b % std::size(blocks)], static_cast<int>(l.size() - from));
                const float* left = l.data() + from;
                const float* right = r.data() + from;
                if (pair)
                {
                    plain.process([left, right](int j) noexcept
                                  { return EarlyTapLine::stereoFeed(left[j], right[j]); },
                                  expected.data() + from, n, 0.3);
                    wide.processPairWide(left, right, got.data() + from, n, 0.3);
                }
                else
                {
                    plain.process([left](int j) noexcept { return static_cast<double>(left[j]); },
                                  expected.data() + from, n, 0.35);
                    wide.processWide(left, got.data() + from, n, 0.35);
                }
                from += static_cast<size_t>(n);
            }
            EXPECT_TRUE(vexa::test::sameSamples({got}, {expected}))
                << (pair ? "pair" : "one channel") << ", taps at " << rate;
        }
}

// Each bank with its own input gain (a frozen reverb feeds its combs 0), against each bank alone
// fed its input scaled beforehand.
TEST_F(ReverbPair, CombBanksInOnePassGiveEachBanksSums)
{
    const std::vector<float> a = SignalGenerator::noise(3000, 5), b = SignalGenerator::noise(3000, 6);
    const float gains[][2] = {{1.0f, 1.0f}, {0.015f, 0.0f}, {-0.3f, 0.015f}};
    for (const auto& gain : gains)
    {
        const std::vector<float> scaledA = scaledBy(a, gain[0]), scaledB = scaledBy(b, gain[1]);
        for (int block : {1, 7, 64, 256})
        {
            CombBank pairA(100), pairB(131), aloneA(100), aloneB(131);
            std::vector<float> sumA(a.size()), sumB(a.size()), expectedA(a.size()), expectedB(a.size());
            for (size_t done = 0; done < a.size(); done += static_cast<size_t>(block))
            {
                const int n = static_cast<int>(std::min(a.size() - done, static_cast<size_t>(block)));
                comb::processSumPair(pairA.combs, a.data() + done, sumA.data() + done, pairB.combs,
                                     b.data() + done, sumB.data() + done, n, gain[0], gain[1]);
                comb::processSum(aloneA.combs, scaledA.data() + done, expectedA.data() + done, n);
                comb::processSum(aloneB.combs, scaledB.data() + done, expectedB.data() + done, n);
            }
            EXPECT_EQ(sumA, expectedA) << "block " << block << " gains " << gain[0] << ", " << gain[1];
            EXPECT_EQ(sumB, expectedB) << "block " << block << " gains " << gain[0] << ", " << gain[1];
        }
    }
}

// The lane loops (eight combs in vector lanes, in runs of four or eight samples and singles, or
// the whole block where the lines have spare room: with 3 spare samples, blocks of 7 and 64
// take both ways in turn), scaling their input themselves, against each comb run alone on the
// scaled input and summed in order.
TEST_F(ReverbPair, CombLanesGiveTheSumOfEachCombAlone)
{
    const std::vector<float> a = SignalGenerator::noise(3000, 11);
    constexpr float kGain = 0.015f;
    const std::vector<float> scaled = scaledBy(a, kGain);
    for (int spare : {0, 3, 256})
        for (int block : {1, 7, 64, 203, 256})
        {
            CombBank lanes(100, spare), alone(100);
            std::vector<float> sum(a.size()), expected(a.size(), 0.0f), out(a.size());
            for (size_t done = 0; done < a.size(); done += static_cast<size_t>(block))
            {
                const int n = static_cast<int>(std::min(a.size() - done, static_cast<size_t>(block)));
                comb::processSum(lanes.combs, a.data() + done, sum.data() + done, n, kGain);
                for (comb& c : alone.combs)
                {
                    c.process(scaled.data() + done, out.data(), n);
                    for (int i = 0; i < n; ++i)
                        expected[done + static_cast<size_t>(i)] += out[static_cast<size_t>(i)];
                }
            }
            EXPECT_EQ(sum, expected) << "block " << block << " spare " << spare;
            // With spare room a line's first samples may sit behind its end: there the sums
            // alone show the lines.
            for (int k = 0; k < 8 && spare == 0; ++k)
                EXPECT_TRUE(
                    std::equal(alone.buffers[k].begin(), alone.buffers[k].end(), lanes.buffers[k].begin()))
                    << "block " << block << " spare " << spare << " comb " << k;
        }
}

// The chain in one pass, in place and scaled into another buffer, against each all-pass in turn
// and the scaling as passes of their own; lines with spare room behind them take the block in
// one run (with 3 spare samples, blocks of 6 take both ways in turn).
TEST_F(ReverbPair, AllpassChainGivesEachAllpassInTurn)
{
    const std::vector<float> a = SignalGenerator::noise(3000, 12);
    constexpr float kGain = 0.3f, kThen = 0.7f;
    for (int spare : {0, 3, 256})
        for (int block : {1, 6, 128, 256})
        {
            // Lines both shorter and longer than a block, so that runs end at every wrap.
            std::vector<float> buffers[3][4];
            allpass chains[3][4]; // in place, scaled, alone
            for (int k = 0; k < 4; ++k)
                for (int m = 0; m < 3; ++m)
                {
                    const int length = 50 + 97 * k;
                    buffers[m][k].assign(static_cast<size_t>(length + spare), 0.0f);
                    chains[m][k].setbuffer(buffers[m][k].data(), length, spare);
                    chains[m][k].setfeedback(0.5f - 0.1f * static_cast<float>(k));
                }
            std::vector<float> y = a, scaled(a.size()), expected = a, expectedScaled(a.size());
            for (size_t done = 0; done < a.size(); done += static_cast<size_t>(block))
            {
                const int n = static_cast<int>(std::min(a.size() - done, static_cast<size_t>(block)));
                allpass::processChain(chains[0], 4, y.data() + done, n);
                allpass::processChainScaled(chains[1], 4, a.data() + done, scaled.data() + done, n, kGain,
                                            kThen);
                for (allpass& f : chains[2])
                    f.process(expected.data() + done, expected.data() + done, n);
            }
            for (size_t i = 0; i < a.size(); ++i)
            {
                const float once = expected[i] * kGain;
                expectedScaled[i] = once * kThen;
            }
            EXPECT_EQ(y, expected) << "block " << block << " spare " << spare;
            EXPECT_EQ(scaled, expectedScaled) << "block " << block << " spare " << spare;
            for (int m = 0; m < 2 && spare == 0; ++m)
                for (int k = 0; k < 4; ++k)
                    EXPECT_TRUE(std::equal(buffers[m][k].begin(), buffers[m][k].begin() + 50 + 97 * k,
                                           buffers[2][k].begin()))
                        << "block " << block << " spare " << spare << " all-pass " << k << " chain " << m;
        }
}

TEST_F(ReverbPair, FdnEnginesInOnePassGiveEachEnginesBlocks)
{
    for (float rate : {44100.0f, 96000.0f})
    {
        LibCommon::sampleRate = rate;
        const int frames = 6000;
        const std::vector<float> a = SignalGenerator::pluck(static_cast<double>(rate), 110.0, frames, 7);
        const std::vector<float> b = SignalGenerator::noise(frames, 8, 0.3f);
        for (int block : {1, 63, 130, 2048})
        {
            FDNReverb pairA, pairB, aloneA, aloneB;
            for (FDNReverb* e : {&pairA, &aloneA})
                e->setParameter(28, 0.7f);
            for (FDNReverb* e : {&pairB, &aloneB})
            {
                e->setParameter(25, 0.9f);
                e->setParameter(28, 0.4f);
            }
            std::vector<float> ya = a, yb = b, ea = a, eb = b;
            for (int done = 0; done < frames; done += block)
            {
                const int n = std::min(frames - done, block);
                FDNReverb::runBlockPair(pairA, ya.data() + done, ya.data() + done, pairB, yb.data() + done,
                                        yb.data() + done, n);
                aloneA.runBlock(ea.data() + done, ea.data() + done, n);
                aloneB.runBlock(eb.data() + done, eb.data() + done, n);
            }
            EXPECT_EQ(ya, ea) << rate << " block " << block;
            EXPECT_EQ(yb, eb) << rate << " block " << block;
        }
    }
    LibCommon::sampleRate = 44100.0f;
}
// Each channel of a stereo block through the twin path is what one instance alone gives it.
TEST_F(ReverbPair, TwinInstancesGiveEachChannelTheMonoResult)
{
    using vexa::test::FxHarness;
    const int frames = 20000;
    const std::vector<float> l = SignalGenerator::pluck(48000.0, 196.0, frames, 9);
    const std::vector<float> r = SignalGenerator::noise(frames, 10, 0.2f);
    struct Case
    {
        const char* id;
        float type;
    };
    for (const Case c : {Case{"mastering.Reverb", -1.0f}, Case{"KELTO.AmbientReverb", 0.2f},
                         Case{"KELTO.AmbientReverb", 0.0f}, Case{"KELTO.AmbientReverb", 0.45f}})
        for (int block : {37, 128, 5000})
        {
            auto stereo = started(c.id, 48000.0f, 2);
            auto left = started(c.id, 48000.0f, 1), right = started(c.id, 48000.0f, 1);
            if (c.type >= 0.0f)
                for (FxHarness* fx : {stereo.get(), left.get(), right.get()})
                    fx->fx().setParameter(3, c.type);
            const vexa::test::Signal both = stereo->run({l, r}, block);
            EXPECT_TRUE(vexa::test::sameSamples({both[0]}, left->run({l}, block))) << c.id << " " << block;
            EXPECT_TRUE(vexa::test::sameSamples({both[1]}, right->run({r}, block))) << c.id << " " << block;
        }
}
} // namespace
