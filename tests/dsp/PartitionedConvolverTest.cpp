#include "dsp/convolution/PartitionedConvolver.h"
#include "dsp/convolution/ConvolutionLayout.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Vec = std::vector<float>;

Vec noise(size_t n, unsigned seed)
{
    Vec v(n);
    unsigned s = seed * 2654435761u + 1u;
    for (float& x : v)
    {
        s = s * 1664525u + 1013904223u;
        x = static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
    }
    return v;
}

// A decaying-noise response, as rooms and cabinets have.
Vec response(int taps, unsigned seed)
{
    Vec h = noise(static_cast<size_t>(taps), seed);
    for (int i = 0; i < taps; ++i)
        h[static_cast<size_t>(i)] *= std::exp(-4.0f * static_cast<float>(i) / static_cast<float>(taps));
    return h;
}

// The direct form in double precision.
Vec direct(const Vec& h, const Vec& x)
{
    Vec y(x.size());
    for (size_t i = 0; i < x.size(); ++i)
    {
        double s = 0.0;
        const size_t last = std::min(h.size() - 1, i);
        for (size_t k = 0; k <= last; ++k)
            s += static_cast<double>(h[k]) * x[i - k];
        y[i] = static_cast<float>(s);
    }
    return y;
}

// Runs x through the engine (or one cut) in blocks taken in turn from `blocks`, in place or not.
template <class Engine> Vec run(Engine& engine, const Vec& x, const std::vector<int>& blocks, bool inPlace)
{
    Vec buffer = x, y(x.size(), NAN);
    size_t b = 0;
    for (size_t i = 0; i < x.size(); b = (b + 1) % blocks.size())
    {
        const int n = std::min(blocks[b], static_cast<int>(x.size() - i));
        float* out = inPlace ? buffer.data() + i : y.data() + i;
        engine.process(buffer.data() + i, out, n);
        i += static_cast<size_t>(n);
    }
    return inPlace ? buffer : y;
}

double rms(const Vec& v, size_t from = 0)
{
    double s = 0.0;
    for (size_t i = from; i < v.size(); ++i)
        s += static_cast<double>(v[i]) * v[i];
    return std::sqrt(s / static_cast<double>(std::max<size_t>(v.size() - from, 1)));
}

// The largest error against the reference, in dB below the reference's RMS level.
double errorDb(const Vec& y, const Vec& ref)
{
    double worst = 0.0;
    for (size_t i = 0; i < y.size(); ++i)
    {
        if (!std::isfinite(y[i]))
            return 0.0; // unwritten or broken output
        worst = std::max(worst, std::fabs(static_cast<double>(y[i]) - ref[i]));
    }
    return 20.0 * std::log10(std::max(worst, 1e-30) / rms(ref));
}

const std::vector<int> kChanging = {1, 17, 128, 333, 4096, 64, 2, 1000, 255, 256, 4095, 7};

struct Case
{
    int taps;
    std::vector<int> blocks;
    bool inPlace;
    int base = 0; // 0: the engine, which chooses; else one cut of this base alone
};

std::ostream& operator<<(std::ostream& os, const Case& c)
{
    os << c.taps << " taps, " << (c.base ? "base " + std::to_string(c.base) : "engine") << ", blocks";
    for (int b : c.blocks)
        os << " " << b;
    return os << (c.inPlace ? ", in place" : "");
}

class EngineMatchesDirectForm : public ::testing::TestWithParam<Case>
{
protected:
    // One reference per response length, shared by the cases of that length.
    static const Vec& referenceFor(int taps, const Vec& x)
    {
        static std::map<int, Vec> cache;
        auto it = cache.find(taps);
        if (it == cache.end())
            it = cache.emplace(taps, direct(response(taps, 1), x)).first;
        return it->second;
    }
};

// Long enough for three periods of the largest partitions past the response.
Vec signalFor(int taps)
{
    return noise(static_cast<size_t>(taps) + 9000, 2);
}

TEST_P(EngineMatchesDirectForm, WithinMinus100dBOfTheOutputLevel)
{
    const Case& c = GetParam();
    const Vec x = signalFor(c.taps);
    const Vec h = response(c.taps, 1);
    Vec y;
    if (c.base == 0)
    {
        PartitionedConvolver engine;
        engine.setResponse(h.data(), c.taps);
        y = run(engine, x, c.blocks, c.inPlace);
    }
    else
    {
        ConvolutionCore core(h.data(), c.taps, c.base);
        y = run(core, x, c.blocks, c.inPlace);
    }
    EXPECT_LT(errorDb(y, referenceFor(c.taps, x)), -100.0);
}

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (int taps : {1, 2, 63, 64, 65, 511, 512, 557, 2048, 8192, 32768})
    {
        const bool longest = taps >= 8192;
        for (const std::vector<int>& blocks :
             {std::vector<int>{1}, std::vector<int>{3}, std::vector<int>{64}, std::vector<int>{100},
              std::vector<int>{128}, std::vector<int>{512}, std::vector<int>{4096}, kChanging})
        {
            if (longest && blocks.size() == 1 && blocks[0] != 1 && blocks[0] != 128 && blocks[0] != 4096)
                continue;
            all.push_back({taps, blocks, blocks.size() > 1});
        }
    }
    // Each cut alone, at its own base and others.
    for (int base : {16, 64, 128, 256, 512, 1024})
    {
        all.push_back({2048, kChanging, false, base});
        all.push_back({8192, {base}, true, base});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Table, EngineMatchesDirectForm, ::testing::ValuesIn(cases()));

TEST(ConvolutionLayout, LevelsCoverTheResponseAndLeaveEachLevelAWholePeriod)
{
    for (int base : {16, 64, 128, 512})
        for (int taps : {1, 64, 65, 129, 511, 557, 2048, 5000, 32768, 100000})
        {
            const ConvolutionLayout l = ConvolutionLayout::plan(taps, base);
            SCOPED_TRACE(std::to_string(taps) + " taps, base " + std::to_string(base));
            if (taps <= ConvolutionLayout::kDirectMaxTaps)
            {
                EXPECT_TRUE(l.direct());
                continue;
            }
            ASSERT_FALSE(l.direct());
            int covered = 0, size = 0;
            for (const ConvolutionLevel& v : l.levels())
            {
                EXPECT_EQ(v.offset, covered);
                EXPECT_GT(v.size, size);
                EXPECT_GE(v.parts, 1);
                EXPECT_LE(v.size, base * ConvolutionLayout::kMaxGrowth);
                if (v.size > base)
                {
                    EXPECT_GE(v.offset, 2 * v.size - base);
                }
                covered += v.parts * v.size;
                size = v.size;
            }
            EXPECT_EQ(l.levels().front().size, base);
            EXPECT_GE(covered, taps);
            EXPECT_LT(covered - l.levels().back().size, taps);
        }
}

// A swap heard as the crossfade of the two exact convolutions: the old one until the new one
// has heard as much input as it has taps, then a linear fade, then the new one alone.
TEST(PartitionedConvolver, SwapFadesBetweenTheTwoExactResponsesAndAllocatesNothing)
{
    constexpr int kTaps = 557, kBlock = 64, kSwapAt = 40 * kBlock;
    // Long enough for the move to the cut for blocks of 64 that follows the swap.
    const Vec x = noise(kSwapAt + 2 * (kTaps + PartitionedConvolver::kFadeFrames) + 20 * kBlock, 3);
    const Vec a = response(kTaps, 4), b = response(kTaps, 5);
    const Vec ya = direct(a, x), yb = direct(b, x);
    PartitionedConvolver engine;
    engine.setResponse(a.data(), kTaps);
    Vec y(x.size());
    engine.process(x.data(), y.data(), kSwapAt);
    engine.setResponse(b.data(), kTaps);
    std::size_t allocations = 0;
    {
        vexa::test::AllocationCounter counter;
        for (int at = kSwapAt; at < static_cast<int>(x.size()); at += kBlock)
            engine.process(x.data() + at, y.data() + at, std::min(kBlock, static_cast<int>(x.size()) - at));
        allocations = counter.allocations() + counter.deallocations();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_FALSE(engine.swapping());
    // The new response takes over at the first block boundary after it has heard kTaps samples.
    const int fadeStart = kSwapAt + (kTaps + kBlock - 1) / kBlock * kBlock;
    Vec expected(x.size());
    for (size_t i = 0; i < x.size(); ++i)
    {
        const int k = static_cast<int>(i) - fadeStart + 1;
        const float g = std::clamp(static_cast<float>(k) / PartitionedConvolver::kFadeFrames, 0.0f, 1.0f);
        expected[i] = ya[i] + g * (yb[i] - ya[i]);
    }
    EXPECT_LT(errorDb(y, expected), -100.0);
}

TEST(PartitionedConvolver, ResetSilencesTheHistoryAndCompletesASwap)
{
    const Vec h = response(3000, 6), g = response(700, 7);
    PartitionedConvolver engine;
    engine.setResponse(h.data(), 3000);
    Vec x = noise(5000, 8), y(5000);
    engine.process(x.data(), y.data(), 5000);
    engine.setResponse(g.data(), 700);
    engine.process(x.data(), y.data(), 100); // the new response is now warming up
    engine.reset();
    EXPECT_FALSE(engine.swapping());
    Vec impulse(2000, 0.0f);
    impulse[0] = 1.0f;
    engine.process(impulse.data(), y.data(), 2000);
    Vec expected(g);
    expected.resize(2000, 0.0f);
    EXPECT_LT(errorDb(Vec(y.begin(), y.begin() + 2000), expected), -100.0);
}

// A block length that holds moves the response to the cut made for it, without a trace in the
// output; blocks too short for any cut take the shortest.
TEST(PartitionedConvolver, FollowsTheHostBlockLength)
{
    const Vec h = response(2048, 10), x = noise(60000, 11);
    PartitionedConvolver engine;
    engine.setResponse(h.data(), 2048);
    Vec y(x.size());
    size_t at = 0;
    const auto blocks = [&](int n, int count)
    {
        for (int i = 0; i < count; ++i, at += static_cast<size_t>(n))
            engine.process(x.data() + at, y.data() + at, n);
    };
    EXPECT_EQ(engine.runningBase(), 0);
    blocks(512, 40);
    EXPECT_EQ(engine.runningBase(), 512);
    blocks(64, 100);
    EXPECT_EQ(engine.runningBase(), 64);
    blocks(200, 40);
    EXPECT_EQ(engine.runningBase(), 128);
    blocks(7, 1500);
    EXPECT_EQ(engine.runningBase(), 64);
    y.resize(at);
    Vec xs(x.begin(), x.begin() + static_cast<long>(at));
    EXPECT_LT(errorDb(y, direct(h, xs)), -100.0);
}

TEST(PartitionedConvolver, SilentUntilAResponseIsSet)
{
    PartitionedConvolver engine;
    Vec x = noise(300, 9), y(300, 1.0f);
    engine.process(x.data(), y.data(), 300);
    EXPECT_EQ(y, Vec(300, 0.0f));
    engine.setResponse(nullptr, 1000);
    engine.process(x.data(), y.data(), 300);
    EXPECT_EQ(y, Vec(300, 0.0f));
}
} // namespace
