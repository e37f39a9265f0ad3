#include "ampkit/cabinet/ProcessFIR.h"

#include "support/AllocationCounter.h"
#include "support/FxTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

namespace
{
using vexa::test::SignalGenerator;

// Direct convolution in double precision over the whole signal.
std::vector<float> reference(const std::vector<float>& h, const std::vector<float>& x)
{
    std::vector<float> y(x.size());
    for (size_t i = 0; i < x.size(); ++i)
    {
        double s = 0.0;
        for (size_t k = 0; k < h.size() && k <= i; ++k)
            s += static_cast<double>(h[k]) * x[i - k];
        y[i] = static_cast<float>(s);
    }
    return y;
}

// Runs x through the filter in blocks taken in turn from `blocks`.
std::vector<float> filtered(ProcessFIR& fir, std::vector<float> x, const std::vector<int>& blocks,
                            bool inPlace)
{
    std::vector<float> y(x.size(), -1.0f);
    size_t b = 0;
    for (size_t i = 0; i < x.size(); b = (b + 1) % blocks.size())
    {
        const int n = std::min(blocks[b], static_cast<int>(x.size() - i));
        float* out = inPlace ? x.data() + i : y.data() + i;
        fir.Process(x.data() + i, out, n);
        i += static_cast<size_t>(n);
    }
    return inPlace ? x : y;
}

float worstError(const std::vector<float>& a, const std::vector<float>& b)
{
    float e = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        e = std::max(e, std::fabs(a[i] - b[i]));
    return e;
}

struct FirCase
{
    int taps;
    std::vector<int> blocks;
    bool inPlace;
};

void PrintTo(const FirCase& c, std::ostream* os)
{
    *os << c.taps << " taps" << (c.inPlace ? ", in place" : "");
}

class ProcessFIRCases : public ::testing::TestWithParam<FirCase>
{
};

// Direct and partitioned lengths, at block lengths aligned with the partitions, shorter, longer
// and changing from block to block, in place or not, equal the direct convolution to rounding.
// (The engine's own tests cover the lengths and blocks in full.)
TEST_P(ProcessFIRCases, MatchesDirectConvolution)
{
    const FirCase& c = GetParam();
    const std::vector<float> h = SignalGenerator::noise(c.taps, 7, 0.1f);
    const std::vector<float> x = SignalGenerator::noise(6000, 3, 0.5f);
    ProcessFIR fir;
    fir.SetFIRLength(c.taps);
    fir.SetFIRCoef(h.data());
    const std::vector<float> expected = reference(h, x);
    float bound = 0.0f;
    for (float v : h)
        bound += std::fabs(v);
    EXPECT_LT(worstError(filtered(fir, x, c.blocks, c.inPlace), expected), 2e-6f * bound * 0.5f + 1e-7f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProcessFIRCases,
                         ::testing::Values(FirCase{1, {64}, false}, FirCase{64, {1, 77, 300}, true},
                                           FirCase{471, {1, 3, 64, 65, 500}, true},
                                           FirCase{512, {128, 31}, false},
                                           FirCase{2048, {64, 128, 512, 7}, false},
                                           FirCase{2000, {1}, false}));

TEST(ProcessFIR, NewFilterIsSilentAndAZeroLengthFilterWritesSilence)
{
    ProcessFIR fir;
    std::vector<float> x(100, 1.0f), y(100, 5.0f);
    fir.Process(x.data(), y.data(), 100);
    EXPECT_EQ(*std::max_element(y.begin(), y.end()), 0.0f);
    fir.SetFIRLength(-3);
    EXPECT_EQ(fir.length(), 0);
}

// New coefficients while running take over without a click: the old ones play on while the
// new ones hear the input, and once the crossfade is over the output is the new filter's over
// the whole past input.
TEST(ProcessFIR, NewCoefficientsTakeOverTheWholeHistory)
{
    const std::vector<float> a = SignalGenerator::noise(2048, 11, 0.05f);
    const std::vector<float> b = SignalGenerator::noise(2048, 12, 0.05f);
    const std::vector<float> x = SignalGenerator::noise(8000, 13, 0.5f);
    ProcessFIR fir;
    fir.SetFIRLength(2048);
    fir.SetFIRCoef(a.data());
    std::vector<float> y(x.size());
    fir.Process(x.data(), y.data(), 1000); // ends inside a partition
    fir.SetFIRCoef(b.data());
    fir.Process(x.data() + 1000, y.data() + 1000, 7000);
    const std::vector<float> withA = reference(a, x), withB = reference(b, x);
    const auto part = [](const std::vector<float>& v, size_t from, size_t to)
    { return std::vector<float>(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to)); };
    EXPECT_LT(worstError(part(y, 1000, 3000), part(withA, 1000, 3000)), 1e-5f);
    const size_t settled = 1000 + 2048 + PartitionedConvolver::kFadeFrames + 256;
    EXPECT_LT(worstError(part(y, settled, x.size()), part(withB, settled, x.size())), 1e-5f);
}

// The history survives a change of block length and clearHistory() silences it.
TEST(ProcessFIR, HistoryKeptAcrossBlockLengthsAndCleared)
{
    const std::vector<float> h = SignalGenerator::noise(300, 5, 0.1f);
    const std::vector<float> x = SignalGenerator::noise(1000, 6, 0.5f);
    for (int taps : {40, 300})
    {
        ProcessFIR fir;
        fir.SetFIRLength(taps);
        fir.SetFIRCoef(h.data());
        const std::vector<float> expected = reference(std::vector<float>(h.begin(), h.begin() + taps), x);
        EXPECT_LT(worstError(filtered(fir, x, {256, 100}, false), expected), 1e-5f);
        fir.clearHistory();
        EXPECT_LT(worstError(filtered(fir, x, {64}, false), expected), 1e-5f);
    }
}

TEST(ProcessFIR, ProcessingAllocatesNothing)
{
    const std::vector<float> h = SignalGenerator::noise(2048, 5, 0.1f);
    std::vector<float> x = SignalGenerator::noise(4096, 6, 0.5f);
    for (int taps : {100, 2048})
    {
        ProcessFIR fir;
        fir.SetFIRLength(taps);
        fir.SetFIRCoef(h.data());
        vexa::test::AllocationCounter counter;
        for (int n : {1, 64, 77, 512, 4096})
            fir.Process(x.data(), x.data(), n);
        EXPECT_EQ(counter.allocations(), 0u) << taps << " taps";
    }
}
} // namespace
