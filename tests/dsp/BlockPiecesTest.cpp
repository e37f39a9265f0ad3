// Block-path filters run in blocks of changing length, or in pieces of a longer block (as owners
// with fixed scratch do): their memory carries on, so the result is that of one long block.
#include "dsp/AudioUpDn.h"
#include "dsp/FiltAliasing.h"
#include "dsp/FiltBiQuad.h"
#include "dsp/cabinet/CabSim.h"

#include "support/FxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// (in, out, n) of one filter.
using PieceFilter = std::function<void(const float*, float*, unsigned)>;

struct Case
{
    const char* name;
    std::function<PieceFilter()> make;
    // Largest difference allowed: 0 for filters whose arithmetic does not depend on where a block
    // is cut; the cabinet's partitioned convolution computes a piece directly or by FFT.
    float tolerance = 0.0f;
};

::testing::AssertionResult same(const std::vector<float>& a, const std::vector<float>& b, float tolerance)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (!(std::fabs(a[i] - b[i]) <= tolerance))
            return ::testing::AssertionFailure() << "sample " << i << ": " << a[i] << " against " << b[i];
    return ::testing::AssertionSuccess();
}

PieceFilter biquad()
{
    auto f = std::make_shared<FiltBiQuad>();
    f->setLP(0.0f, 3000.0f, 4.0f);
    return [f](const float* in, float* out, unsigned n) { f->vDSP_process(in, out, n); };
}

PieceFilter antiAlias()
{
    auto f = std::make_shared<FiltAliasing>();
    f->setUpSampleFactor(3);
    return [f](const float* in, float* out, unsigned n) { f->vDSP_firProcess(in, out, n); };
}

PieceFilter cabinet()
{
    auto f = std::make_shared<CabSim>();
    return [f](const float* in, float* out, unsigned n) { f->vDSP_firProcess(in, out, n); };
}

const Case kCases[] = {{"FiltBiQuad", biquad}, {"FiltAliasing", antiAlias}, {"CabSim", cabinet, 1e-5f}};

class BlockPieces : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override { LibCommon::sampleRate = 48000.0f; }
    void TearDown() override { LibCommon::sampleRate = 44100.0f; }
};

// Two blocks of 1000 run whole against the same blocks in pieces of 1, 300, 256 and 443.
TEST_P(BlockPieces, PiecesOfABlockMatchTheWholeBlock)
{
    constexpr unsigned kBlock = 1000;
    const std::vector<float> x = vexa::test::SignalGenerator::noise(2 * kBlock, 7, 0.5f);
    PieceFilter whole = GetParam().make();
    PieceFilter pieces = GetParam().make();
    std::vector<float> a(x.size()), b(x);
    for (unsigned from = 0; from < x.size(); from += kBlock)
    {
        whole(x.data() + from, a.data() + from, kBlock);
        unsigned done = from;
        for (unsigned m : {1u, 300u, 256u, 443u})
        {
            pieces(b.data() + done, b.data() + done, m); // in place
            done += m;
        }
    }
    EXPECT_TRUE(same(a, b, GetParam().tolerance));
}

// Blocks of 128, then 100, 37 and 128 again: the memory carries across every change of length,
// so the blocks give what one long block gives.
TEST_P(BlockPieces, BlockLengthChangesKeepTheMemory)
{
    const std::vector<float> x = vexa::test::SignalGenerator::noise(128 * 4 + 100 + 37, 8, 0.5f);
    PieceFilter changing = GetParam().make();
    PieceFilter steady = GetParam().make();
    std::vector<float> a(x.size()), b(x.size());
    steady(x.data(), a.data(), static_cast<unsigned>(x.size()));
    unsigned done = 0;
    for (unsigned m : {128u, 128u, 100u, 37u, 128u, 128u})
    {
        changing(x.data() + done, b.data() + done, m);
        done += m;
    }
    EXPECT_TRUE(same(a, b, GetParam().tolerance));
}

INSTANTIATE_TEST_SUITE_P(Filters, BlockPieces, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& test)
                         { return std::string(test.param.name); });

// A stage run through runPieces sees every up-sampled sample once, in order; the down-sampled
// result lands in place.
TEST(AudioUpDnPieces, LongBlockRunsInOrderedPieces)
{
    constexpr unsigned kFrames = 1000, kFactor = 3;
    std::vector<float> y(kFrames);
    for (unsigned i = 0; i < kFrames; ++i)
        y[i] = static_cast<float>(i);
    unsigned seen = 0;
    AudioUpDn::runPieces(y.data(), kFrames, kFactor,
                         [&](float* x, unsigned k)
                         {
                             EXPECT_LE(k, kFactor * BlockChunks::kFrames);
                             for (unsigned j = 0; j < k; ++j)
                             {
                                 EXPECT_EQ(x[j], static_cast<float>((seen + j) / kFactor));
                                 x[j] = -x[j];
                             }
                             seen += k;
                         });
    EXPECT_EQ(seen, kFrames * kFactor);
    for (unsigned i = 0; i < kFrames; ++i)
        ASSERT_EQ(y[i], -static_cast<float>(i)) << i;
}
} // namespace
