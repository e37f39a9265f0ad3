#include "ampkit/tonematching/ToneMatching.h"
#include "AmpModuleTestSupport.h"

#include "ampkit/tonematching/FreqResponseDiff.h"
#include "dsp/FiltBiQuad.h"
#include "support/FxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using vexa::test::FxHarness;
using vexa::test::Signal;
using vexa::test::SignalGenerator;

constexpr float kRate = 44100.0f;
constexpr int kBlock = 128;
constexpr int kCollection = FreqResponseDiff::kFrames * FreqResponseDiff::N;

// The module as the engine's module block runs it: two channels, the block's own input, and
// the enclosing serial group's input, which the block hands to the module as its input while a
// target-learning command (codes 200 to 202) is in force.
class ToneMatchingBlock
{
public:
    ToneMatchingBlock() : runner("vexa.toneMatching", kRate) { runner.powerOn(true, kBlock); }

    void setParam(int index, float value)
    {
        runner.fx().setParameter(index, value);
        if (index != 0)
            return;
        const double v = value;
        if (v > 0.1999 && v < 0.2021)
            feedFromGroupInput = true;
        else if (!(v > 0.2999 && v < 0.3001))
            feedFromGroupInput = false;
    }

    // Own input and group input, mono on both channels; returns output channel 0.
    std::vector<float> run(const std::vector<float>& own, const std::vector<float>& group)
    {
        std::vector<float> out(own.size());
        for (size_t at = 0; at < own.size(); at += kBlock)
        {
            const int n = static_cast<int>(std::min<size_t>(kBlock, own.size() - at));
            const float* o[2] = {own.data() + at, own.data() + at};
            const float* g[2] = {group.data() + at, group.data() + at};
            float* const* y = runner.processBlock(feedFromGroupInput ? g : o, 2, n, g, 2);
            std::copy(y[0], y[0] + n, out.begin() + static_cast<long>(at));
        }
        return out;
    }
    std::vector<float> run(const std::vector<float>& own) { return run(own, own); }

    ToneMatching& module() { return *dynamic_cast<ToneMatching*>(runner.fx().instance(0)); }
    DSPLib::MultiChannelFx& fx() { return runner.fx(); }

private:
    FxHarness runner;
    bool feedFromGroupInput = false;
};

class ToneMatchingTest : public ::testing::Test
{
protected:
    void SetUp() override { LibCommon::sampleRate = kRate; }
    void TearDown() override { LibCommon::sampleRate = 44100.0f; }
};

std::vector<float> lowPassed(const std::vector<float>& x)
{
    FiltBiQuad lp;
    lp.setLP(0.0f, 2000.0f, 0.7071f);
    std::vector<float> y(x.size());
    lp.process(x.data(), y.data(), static_cast<unsigned>(y.size()));
    return y;
}

double lowPassDb(double hz)
{
    FiltBiQuad lp;
    lp.setLP(0.0f, 2000.0f, 0.7071f);
    return 20.0 * std::log10(std::abs(ampkit::test::biquadAt(lp, hz, kRate)));
}

double energyShare(const float* h, int taps, int count)
{
    double head = 0.0, all = 0.0;
    for (int n = 0; n < taps; ++n)
    {
        all += static_cast<double>(h[n]) * h[n];
        if (n < count)
            head += static_cast<double>(h[n]) * h[n];
    }
    return head / all;
}

// Learn noise as the source and the same noise through a low-pass as the target (fed through
// the group input), calculate and apply: the applied response is the low-pass, the filter is
// minimum-phase, and a restored copy of the filter gives the same output.
TEST_F(ToneMatchingTest, MatchesALowPassEndToEnd)
{
    const std::vector<float> noise = SignalGenerator::noise(3 * kCollection, 17, 0.5f);
    const std::vector<float> target = lowPassed(noise);
    ToneMatchingBlock block;
    block.setParam(0, 0.1f);
    block.run(noise);
    block.setParam(0, 0.101f);
    EXPECT_TRUE(block.module().sourceLearned());
    block.setParam(0, 0.2f);
    const std::vector<float> heard = block.run(noise, target);
    EXPECT_EQ(heard[1000], target[1000]) << "the group input is analysed and heard";
    block.setParam(0, 0.201f);
    block.setParam(0, 0.3f);
    ASSERT_TRUE(block.module().filterReady());
    block.setParam(0, 0.4f);
    EXPECT_EQ(block.module().state(), ToneMatching::Applying);

    const float* filter = block.module().filter();
    EXPECT_GT(energyShare(filter, 2048, 205), 0.9) << "minimum phase";
    for (double hz : {100.0, 1000.0, 5000.0})
    {
        const std::vector<float> sine = SignalGenerator::sine(kRate, hz, 16384, 0.25f);
        const std::vector<float> y = block.run(sine);
        const double gain = vexa::test::amplitudeAt(y, kRate, hz, 8192) / 0.25;
        EXPECT_NEAR(20.0 * std::log10(gain), lowPassDb(hz), 2.0) << hz << " Hz";
    }

    std::vector<float> stored(2048);
    ASSERT_TRUE(block.fx().getBinaryData(0, stored.data(), ToneMatching::kFilterBytes));
    ToneMatchingBlock restored;
    ASSERT_TRUE(restored.fx().setBinaryData(0, stored.data(), ToneMatching::kFilterBytes));
    restored.setParam(0, 0.4f);
    block.fx().reset();
    const std::vector<float> probe = SignalGenerator::noise(5000, 3, 0.5f);
    EXPECT_EQ(restored.run(probe), block.run(probe));
}

// A new module analyses as in state 0 from the start; the first learn-source command still
// restarts the collection, and the source counts as learned only once stored from an analysis.
TEST_F(ToneMatchingTest, FirstLearnSourceCommandIsObeyed)
{
    const std::vector<float> part = SignalGenerator::noise(20000, 5, 0.5f);
    ToneMatchingBlock block;
    block.run(part);
    block.setParam(0, 0.1f);
    block.run(part); // 20000 samples since the restart: no analysis yet
    block.setParam(0, 0.101f);
    EXPECT_FALSE(block.module().sourceLearned());
    block.run(part);
    EXPECT_FALSE(block.module().sourceLearned()) << "analysed but not stored";
    block.setParam(0, 0.101f);
    EXPECT_TRUE(block.module().sourceLearned());
}

TEST_F(ToneMatchingTest, CommandsOutsideTheirStateChangeNothing)
{
    struct Step
    {
        float value;
        int state;
    };
    const std::vector<float> part = SignalGenerator::noise(kCollection + 1000, 5, 0.5f);
    ToneMatchingBlock block;
    for (Step s : {Step{0.201f, 0}, Step{0.3f, 0}, Step{0.2f, 1}, Step{0.101f, 1}, Step{0.2999f, 1},
                   Step{0.202f, 2}, Step{0.0f, 5}})
    {
        block.setParam(0, s.value);
        EXPECT_EQ(block.module().state(), s.state) << "after " << s.value;
    }
    EXPECT_FALSE(block.module().targetLearned());
    block.setParam(0, 0.3f);
    EXPECT_EQ(block.module().state(), ToneMatching::Idle) << "300 needs both spectra";
    block.setParam(0, 0.1f);
    block.run(part);
    block.setParam(0, 0.101f);
    block.setParam(0, 0.2f);
    block.run(part);
    block.setParam(0, 0.201f);
    block.setParam(0, 0.3f);
    EXPECT_EQ(block.module().state(), ToneMatching::Calculated);
    std::vector<float> custom(2048, 0.0f);
    custom[5] = 1.0f;
    ASSERT_TRUE(block.fx().setBinaryData(0, custom.data(), ToneMatching::kFilterBytes));
    block.setParam(0, 0.3f);
    EXPECT_EQ(std::vector<float>(block.module().filter(), block.module().filter() + 2048), custom)
        << "a repeated 300 calculates nothing";
}

TEST_F(ToneMatchingTest, BinaryAndRealtimeData)
{
    ToneMatchingBlock block;
    std::vector<float> filter(2048, 0.0f);
    EXPECT_FALSE(block.fx().getBinaryData(0, filter.data(), 8192)) << "no filter yet";
    EXPECT_FALSE(block.fx().setBinaryData(0, filter.data(), 8188));
    EXPECT_EQ(block.fx().getBinaryDataSize(0), 8192);
    EXPECT_EQ(block.fx().getBinaryDataSize(1), 0);
    filter[0] = 0.5f;
    ASSERT_TRUE(block.fx().setBinaryData(0, filter.data(), 8192));
    std::vector<float> back(2048);
    EXPECT_FALSE(block.fx().getBinaryData(0, back.data(), 8000));
    EXPECT_TRUE(block.fx().getBinaryData(0, back.data(), 8192));
    EXPECT_EQ(back, filter);

    for (int id = 0; id < 3; ++id)
    {
        ASSERT_EQ(block.fx().realtimeDataSize(id), 8192);
        std::vector<float> spectrum(2048, 1.0f);
        ASSERT_TRUE(block.fx().getRealtimeData(id, spectrum.data(), 8192));
        for (float v : spectrum)
            ASSERT_TRUE(std::isfinite(v)) << "id " << id;
    }
    EXPECT_EQ(block.fx().realtimeDataSize(3), 0);
    EXPECT_FALSE(block.fx().getRealtimeData(3, back.data(), 8192));
}

// With the match amount at 0 the applied output is the input times the output gain.
TEST_F(ToneMatchingTest, MatchAmountZeroLeavesTheInputScaled)
{
    ToneMatchingBlock block;
    std::vector<float> filter(2048, 0.01f);
    ASSERT_TRUE(block.fx().setBinaryData(0, filter.data(), 8192));
    block.setParam(0, 0.4f);
    block.setParam(4, 0.0f);
    block.setParam(5, 1.0f); // +15 dB
    const std::vector<float> x = SignalGenerator::noise(3000, 8, 0.5f);
    const std::vector<float> y = block.run(x);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_FLOAT_EQ(y[i], x[i] * std::pow(10.0f, 0.75f)) << i;
}

// A silent source has empty bins everywhere: the ratio is clamped, the filter stays finite.
TEST_F(ToneMatchingTest, EmptySourceBinsNeverDivideByZero)
{
    ToneMatchingBlock block;
    const std::vector<float> silence(kCollection + 500, 0.0f);
    block.setParam(0, 0.1f);
    block.run(silence);
    block.setParam(0, 0.101f);
    block.setParam(0, 0.2f);
    block.run(SignalGenerator::noise(kCollection + 500, 2, 0.5f));
    block.setParam(0, 0.201f);
    block.setParam(0, 0.3f);
    ASSERT_TRUE(block.module().filterReady());
    for (int i = 0; i < 2048; ++i)
        ASSERT_TRUE(std::isfinite(block.module().filter()[i])) << i;
    block.setParam(0, 0.4f);
    EXPECT_TRUE(vexa::test::isCleanAudio({block.run(SignalGenerator::noise(4096, 3, 0.5f))}));
}

// A block that completes the collection drops its remaining samples; the next one starts anew.
TEST(FreqResponseDiff, CompletingBlockDropsItsRest)
{
    FreqResponseDiff learner;
    learner.SetMode(1);
    std::vector<float> x(kCollection, 0.1f);
    EXPECT_FALSE(learner.process(x.data(), kCollection - 100));
    EXPECT_TRUE(learner.process(x.data(), 1000));
    EXPECT_TRUE(learner.hasAnalysis());
    EXPECT_FALSE(learner.process(x.data(), kCollection - 1));
    EXPECT_TRUE(learner.process(x.data(), 1));
    float b[3], a[3], filter[2048];
    EXPECT_FALSE(learner.GetCoefs(b, a, b, a, b, a, filter, b, a)) << "nothing calculated";
}
} // namespace
