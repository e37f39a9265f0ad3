/*
 * Runs two biquads as a pair and compares each lane, bit for bit, with an identically designed
 * filter run alone over the same noise.
 */
#include "dsp/BiquadLanes.h"

#include "support/FxTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using vexa::fxrun::SignalGenerator;

class BiquadLanes : public ::testing::Test
{
protected:
    // The rate is global, so it is set before any filter is designed and put back for the tests
    // that follow.
    void SetUp() override { LibCommon::sampleRate = 48000.0f; }
    void TearDown() override { LibCommon::sampleRate = 44100.0f; }
};

// Each lane gives the bits of its filter's own block path, history carried from block to
// block, in place or not, the designs changed between blocks.
TEST_F(BiquadLanes, EachLaneGivesItsFiltersOwnBlockPath)
{
    for (bool inPlace : {false, true})
    {
        FiltBiQuad alone[2], paired[2];
        for (FiltBiQuad* f : {&alone[0], &paired[0]})
            f->setHS(-9.5f, 2300.0f, 4.0f);
        for (FiltBiQuad* f : {&alone[1], &paired[1]})
            f->setPK(6.0f, 700.0f, 0.7f);
        const std::vector<float> in[2] = {SignalGenerator::noise(2000, 1), SignalGenerator::noise(2000, 2)};
        // Both start as copies of the input: in-place runs read from got, and the samples past the
        // 1200 processed compare equal.
        std::vector<float> expected[2] = {in[0], in[1]}, got[2] = {in[0], in[1]};
        size_t done = 0;
        for (unsigned n : {0u, 1u, 2u, 3u, 64u, 255u, 257u, 600u, 1u, 17u})
        {
            // True only before the last two blocks, at 1182 and 1183 samples, so lane 1 changes
            // its design with history behind it while lane 0 keeps its own.
            if (done > 900 && done < 1300)
                for (FiltBiQuad* f : {&alone[1], &paired[1]})
                    f->setLP(0.0f, 1000.0f, 0.7f);
            for (int c = 0; c < 2; ++c)
                alone[c].vDSP_process(in[c].data() + done, expected[c].data() + done, n);
            const float* a = inPlace ? got[0].data() + done : in[0].data() + done;
            const float* b = inPlace ? got[1].data() + done : in[1].data() + done;
            ::BiquadLanes::processPair(paired[0], a, got[0].data() + done, paired[1], b, got[1].data() + done,
                                       n);
            done += n;
        }
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(got[c], expected[c]) << "lane " << c << (inPlace ? " in place" : "");
    }
}
} // namespace
