#include "fx/FxFamilyTest.h"

#include "fx/time/reverb/EarlyTapLine.h"
#include "fx/time/reverb/revmodel.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
class Revmodel : public FxFamilyTest
{
protected:
    // One block through the engine, channels 0 and 1.
    struct Stereo
    {
        std::vector<float> left, right;
        explicit Stereo(int n, float fill = 0.0f) : left(static_cast<size_t>(n), fill), right(left) {}
        float* ptrs[2] = {nullptr, nullptr};
        float** get()
        {
            ptrs[0] = left.data();
            ptrs[1] = right.data();
            return ptrs;
        }
    };

    static int firstNonZero(const std::vector<float>& x)
    {
        const auto it = std::find_if(x.begin(), x.end(), [](float v) { return v != 0.0f; });
        return static_cast<int>(it - x.begin());
    }

    // Output 0 for an impulse (or silence) at input 0.
    static std::vector<float> impulseResponse(revmodel& reverb, int n, float impulse = 1.0f)
    {
        Stereo in(n), out(n);
        in.left[0] = impulse;
        reverb.vDSP_process(in.get(), out.get(), 1, n);
        return out.left;
    }
};

TEST_F(Revmodel, LineLengthsFollowTheRate)
{
    struct Case
    {
        int rate;
        int combs[2][8];
        int allpasses[2][4];
    };
    const Case cases[] = {
        {44100,
         {{1116, 1188, 1276, 1356, 1422, 1490, 1556, 1615}, {1162, 1240, 1322, 1401, 1468, 1536, 1602, 1662}},
         {{556, 440, 340, 224}, {602, 486, 385, 270}}},
        {48000,
         {{1214, 1293, 1388, 1475, 1547, 1621, 1693, 1758}, {1264, 1349, 1438, 1525, 1597, 1671, 1743, 1808}},
         {{605, 478, 370, 243}, {655, 528, 420, 293}}},
        // Above 96 kHz the lines stop at their buffers, sized for 96 kHz.
        {192000,
         {{2429, 2586, 2777, 2951, 3095, 3243, 3387, 3517}, {2529, 2699, 2877, 3051, 3195, 3343, 3487, 3617}},
         {{1210, 957, 740, 487}, {1310, 1057, 840, 587}}},
    };
    revmodel reverb;
    for (const Case& c : cases)
    {
        reverb.setSampleRate(c.rate);
        for (int side = 0; side < 2; ++side)
        {
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(reverb.combLength(side, i), c.combs[side][i])
                    << c.rate << " side " << side << " comb " << i;
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(reverb.allpassLength(side, i), c.allpasses[side][i])
                    << c.rate << " side " << side << " all-pass " << i;
        }
        Stereo block(512, 0.5f);
        reverb.vDSP_process(block.get(), block.get(), 2, 512);
        EXPECT_TRUE(std::isfinite(block.left[511]) && std::isfinite(block.right[511]));
    }
}

TEST_F(Revmodel, ImpulseArrivesAfterTheShortestComb)
{
    revmodel reverb;
    reverb.setSampleRate(44100);
    EXPECT_EQ(firstNonZero(impulseResponse(reverb, 2048)), 1116);
    reverb.setExchangeFiltCoef(true);
    EXPECT_EQ(firstNonZero(impulseResponse(reverb, 2048)), 1162);

    revmodel perSample; // the left side, sample by sample
    Stereo in(2048), out(2048);
    in.left[0] = 1.0f;
    perSample.process(in.get(), out.get(), 2048);
    EXPECT_EQ(firstNonZero(out.left), 1116);
}

// The block path runs the eight combs of a side together in pieces that end where any line
// wraps; whatever the host's block lengths, it gives the per-sample path's bits.
TEST_F(Revmodel, BlockPathEqualsPerSamplePath)
{
    constexpr int kTotal = 6000; // every line wraps a few times
    std::vector<float> noise(kTotal);
    unsigned seed = 12345u;
    for (float& v : noise)
    {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    }
    for (bool exchange : {false, true})
    {
        for (int block : {1, 3, 61, 128, 1117, 4096})
        {
            revmodel blocks, samples;
            for (revmodel* r : {&blocks, &samples})
            {
                r->setSampleRate(48000);
                r->setExchangeFiltCoef(exchange);
                r->setroomsize(0.9f);
                r->setdamp(0.3f);
            }
            Stereo in(kTotal), a(kTotal), b(kTotal);
            in.left = noise;
            float* src[1];
            float* dst[1];
            for (int done = 0; done < kTotal; done += block)
            {
                src[0] = in.left.data() + done;
                dst[0] = a.left.data() + done;
                blocks.vDSP_process(src, dst, 1, std::min(block, kTotal - done));
            }
            samples.process(in.get(), b.get(), kTotal);
            EXPECT_EQ(a.left, b.left) << "block " << block << " exchanged " << exchange;
        }
    }
}

// The early-reflection line's block path runs in pieces no longer than its shortest tap and
// ending where a tap or the line wraps; it gives tick()'s bits, very low rates (taps of 0 and
// 1 sample) included.
TEST(EarlyTapLineBlocks, BlockPathEqualsTick)
{
    constexpr int kTotal = 5000; // the line wraps twice
    std::vector<double> input(kTotal);
    unsigned seed = 777u;
    for (double& v : input)
    {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
    }
    for (float rate : {0.0f, 44100.0f, 48000.0f, 400.0f, 192000.0f})
    {
        for (int block : {1, 7, 43, 128, 4096})
        {
            auto blocks = std::make_unique<EarlyTapLine>();
            auto ticks = std::make_unique<EarlyTapLine>();
            if (rate > 0.0f)
            {
                blocks->setScaledTaps(rate);
                ticks->setScaledTaps(rate);
            }
            std::vector<float> a(kTotal), b(kTotal);
            for (int done = 0; done < kTotal; done += block)
            {
                const double* feed = input.data() + done;
                blocks->process([feed](int j) { return feed[j]; }, a.data() + done,
                                std::min(block, kTotal - done), 0.3);
            }
            for (int j = 0; j < kTotal; ++j)
                b[static_cast<size_t>(j)] = ticks->tick(input[static_cast<size_t>(j)], 0.3);
            EXPECT_EQ(a, b) << "rate " << rate << " block " << block;
        }
    }
}

// The engine attaches its 44.1 kHz lines at construction, so a block before any rate is set
// stays inside them.
TEST_F(Revmodel, ProcessesBeforeAnyRateIsSet)
{
    revmodel reverb;
    EXPECT_EQ(firstNonZero(impulseResponse(reverb, 2048)), 1116);
}

TEST_F(Revmodel, ChannelCountAndEmptyBlocks)
{
    revmodel reverb;
    Stereo in(256, 0.5f), out(256, 7.0f);
    reverb.vDSP_process(in.get(), out.get(), 2, 0);
    EXPECT_EQ(out.left[0], 7.0f);
    for (int channels : {1, 3})
    {
        reverb.vDSP_process(in.get(), out.get(), channels, 256);
        EXPECT_EQ(out.right, std::vector<float>(256, 7.0f)) << channels;
    }
}

// Frozen, the combs neither take input nor lose energy; muting still clears them.
TEST_F(Revmodel, FreezeKeepsTheTailUntilMuted)
{
    auto energy = [](const std::vector<float>& x)
    {
        double e = 0.0;
        for (float v : x)
            e += static_cast<double>(v) * v;
        return e;
    };
    for (float mode : {0.0f, 1.0f})
    {
        revmodel reverb;
        impulseResponse(reverb, 4096);
        reverb.setmode(mode);
        EXPECT_EQ(reverb.getmode(), mode);
        const double first = energy(impulseResponse(reverb, 16384, 0.0f));
        const double second = energy(impulseResponse(reverb, 16384, 0.0f));
        if (mode > 0.0f)
        {
            EXPECT_GT(second / first, 0.5);
            reverb.mute();
            EXPECT_EQ(energy(impulseResponse(reverb, 16384, 0.0f)), 0.0);
        }
        else
            EXPECT_LT(second / first, 0.05);
    }
}

// In a decaying loop rounding keeps the smallest values in the subnormal range for ever, where
// every operation is slow; the lines and loop states flush them, so that a tail ends in exact
// zeros (flush-to-zero off).
TEST_F(Revmodel, TailEndsInExactZeros)
{
    vexa::test::ScopedFloatMode keepDenormals{false};
    revmodel reverb;
    reverb.setroomsize(0.6f); // the room blocks' largest room: comb feedback 0.868
    impulseResponse(reverb, 4096);
    std::vector<float> second;
    for (int s = 0; s < 40; ++s)
        second = impulseResponse(reverb, 44100, 0.0f);
    EXPECT_EQ(std::count(second.begin(), second.end(), 0.0f), 44100);
}

TEST_F(Revmodel, ControlsReadBack)
{
    revmodel reverb;
    reverb.setdamp(0.2f);
    EXPECT_FLOAT_EQ(reverb.getdamp(), 0.5f);
    reverb.setroomsize(0.5f);
    EXPECT_NEAR(reverb.getroomsize(), 0.5f, 1e-6f);
    reverb.setwet(0.7f);
    EXPECT_FLOAT_EQ(reverb.getwet(), 0.7f);
    reverb.setdry(0.4932f);
    EXPECT_FLOAT_EQ(reverb.getdry(), 0.4932f);
}
} // namespace
