// Block-path filters whose memory follows the block length, run in pieces of a longer block
// (as owners with fixed scratch do): the pieces must sound exactly like the whole block, and a
// new block length must still restart the memory even when the pieces keep their size.
#include "dsp/AudioUpDn.h"
#include "dsp/FiltAliasing.h"
#include "dsp/FiltBiQuad.h"

#include "support/FxTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// (in, out, n, blockLength) of one filter.
using PieceFilter = std::function<void(const float*, float*, unsigned, unsigned)>;

struct Case
{
    const char* name;
    std::function<PieceFilter()> make;
};

PieceFilter biquad()
{
    auto f = std::make_shared<FiltBiQuad>();
    f->setLP(0.0f, 3000.0f, 4.0f);
    return [f](const float* in, float* out, unsigned n, unsigned block)
    { f->vDSP_process(in, out, n, block); };
}

PieceFilter antiAlias()
{
    auto f = std::make_shared<FiltAliasing>();
    f->setUpSampleFactor(3);
    return [f](const float* in, float* out, unsigned n, unsigned block)
    { f->vDSP_firProcess(in, out, n, block); };
}

const Case kCases[] = {{"FiltBiQuad", biquad}, {"FiltAliasing", antiAlias}};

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
        whole(x.data() + from, a.data() + from, kBlock, kBlock);
        unsigned done = from;
        for (unsigned m : {1u, 300u, 256u, 443u})
        {
            pieces(b.data() + done, b.data() + done, m, kBlock); // in place
            done += m;
        }
    }
    EXPECT_EQ(a, b);
}

// Pieces of 64 from a block of 128, then from a block of 64: the second block starts from
// silence, as a fresh filter does.
TEST_P(BlockPieces, NewBlockLengthRestartsFromSilence)
{
    const std::vector<float> x = vexa::test::SignalGenerator::noise(192, 8, 0.5f);
    PieceFilter warm = GetParam().make();
    PieceFilter fresh = GetParam().make();
    std::vector<float> a(64), b(64);
    warm(x.data(), a.data(), 64, 128);
    warm(x.data() + 64, a.data(), 64, 128);
    warm(x.data() + 128, a.data(), 64, 64);
    fresh(x.data() + 128, b.data(), 64, 64);
    EXPECT_EQ(a, b);
}

INSTANTIATE_TEST_SUITE_P(Filters, BlockPieces, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info)
                         { return std::string(info.param.name); });

// A stage run through runPieces sees every up-sampled sample once, in order, with the length
// of the whole oversampled block; the down-sampled result lands in place.
TEST(AudioUpDnPieces, LongBlockRunsInOrderedPieces)
{
    constexpr unsigned kFrames = 1000, kFactor = 3;
    std::vector<float> y(kFrames);
    for (unsigned i = 0; i < kFrames; ++i)
        y[i] = static_cast<float>(i);
    unsigned seen = 0;
    AudioUpDn::runPieces(y.data(), kFrames, kFactor,
                         [&](float* x, unsigned k, unsigned up)
                         {
                             EXPECT_EQ(up, kFrames * kFactor);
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
