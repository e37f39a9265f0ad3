#include "DelayTestSupport.h"

#include "dsp/LibCommon.h"
#include "fx/time/delay/FxDelayDM2.h"
#include "fx/time/delay/FxDelayDM3.h"
#include "fx/time/delay/fxDelayMemoryMan.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

class AnalogDelay : public DelayTest
{
protected:
    static std::string text(FxHarness& fx, int index)
    {
        const std::wstring w = fx.fx().getParameterText(index);
        return std::string(w.begin(), w.end());
    }
    static DelayEffect& delay(FxHarness& fx) { return dynamic_cast<DelayEffect&>(*fx.fx().instance(0)); }
};

// Both run free at their defaults; from a sync value of 0.5 up they follow the tempo and say so.
TEST_F(AnalogDelay, BucketBrigadeTimesAndSync)
{
    for (const char* id : {"KELTO.DelayDM3", "VintageDelay"})
    {
        SCOPED_TRACE(id);
        auto fx = started(id, kRate, 1);
        EXPECT_EQ(text(*fx, 3), "OFF");
        EXPECT_EQ(text(*fx, 0), "181ms");
        EXPECT_NEAR(delay(*fx).targetDelay(), 7967.71f, 0.01f);
        fx->fx().setParameter(0, 0.0f);
        EXPECT_EQ(text(*fx, 0), "20ms");
        fx->fx().setParameter(0, 1.0f);
        EXPECT_EQ(text(*fx, 0), "300ms");
        fx->fx().setBpm(120.0f);
        for (float sync : {1.0f, 0.5f})
        {
            fx->fx().setParameter(3, sync);
            EXPECT_EQ(text(*fx, 3), "ON") << sync;
            EXPECT_EQ(text(*fx, 0), "1/1") << sync;
            EXPECT_FLOAT_EQ(delay(*fx).targetDelay(), 88200.0f);
        }
        fx->fx().setBpm(240.0f);
        EXPECT_FLOAT_EQ(delay(*fx).targetDelay(), 44100.0f) << "re-timed by the tempo";
        // 12 s at 20 bpm: clamped to the line, and the text shows what runs.
        fx->fx().setBpm(20.0f);
        EXPECT_FLOAT_EQ(delay(*fx).targetDelay(), static_cast<float>(GlidingDelayLine::lengthFor(kRate) - 2));
        EXPECT_EQ(text(*fx, 0), "6010ms");
        EXPECT_TRUE(isCleanAudio(fx->process({SignalGenerator::noise(20000, 4)}, kBlock)));
    }
}

TEST_F(AnalogDelay, MemoryManDefaultsAndTimes)
{
    auto fx = started("KELTO.MemoryMan", kRate, 1);
    auto& mm = dynamic_cast<fxDelayMemoryMan&>(*fx->fx().instance(0));
    EXPECT_EQ(text(*fx, 5), "600ms");
    EXPECT_EQ(text(*fx, 6), "OFF");
    EXPECT_NEAR(mm.rateTarget(), 1.2568f, 1e-4f);
    EXPECT_NEAR(mm.depthTarget(), 44.1f, 1e-4f);
    fx->fx().setParameter(5, 0.0f);
    EXPECT_EQ(text(*fx, 5), "1ms");
    fx->fx().setParameter(5, 1.0f);
    EXPECT_EQ(text(*fx, 5), "1000ms");
    fx->fx().setParameter(6, 0.5f);
    EXPECT_EQ(text(*fx, 6), "ON");
    EXPECT_EQ(text(*fx, 5), "1/1");
}

// The shortest time (44.1 samples) under full depth (88.2 samples) would read ahead of the
// write index; the modulated delay stays at one sample or more, within the line.
TEST_F(AnalogDelay, MemoryManShortTimeWithFullDepthReadsInsideTheLine)
{
    auto fx = settled("KELTO.MemoryMan", {{5, 0.0f}, {4, 1.0f}, {3, 1.0f}, {2, 0.5f}}, 1);
    auto& mm = dynamic_cast<fxDelayMemoryMan&>(*fx->fx().instance(0));
    const std::vector<float> noise = SignalGenerator::noise(64, 8);
    float lowest = 1e9f;
    for (int b = 0; b < 2000; ++b)
    {
        const Signal out = fx->process({noise}, 64);
        ASSERT_TRUE(isCleanAudio(out));
        lowest = std::min(lowest, mm.lastModulatedDelay());
    }
    EXPECT_EQ(lowest, fxDelayMemoryMan::kMinimumDelay);
}

// Settled, the delay read is the time plus depth x cos(2 pi rate n / fs), the counter n starting
// at 0 after reset() and again after each period.
TEST_F(AnalogDelay, MemoryManModulatesByACosine)
{
    LibCommon::sampleRate = kRate;
    fxDelayMemoryMan mm;
    mm.setParameter(3, 1.0f); // 9.99 Hz: a period of 4414 samples
    mm.setParameter(4, 1.0f);
    mm.powerOn(true);
    DirectBlock<256> warm;
    for (int b = 0; b < 2000; ++b)
        mm.process(warm.param);
    mm.reset();
    const double rate = mm.rateTarget(), depth = mm.depthTarget(), time = mm.targetDelay();
    const int period = static_cast<int>(std::ceil(kRate / rate));
    DirectBlock<1> one;
    double worst = 0.0;
    for (int k = 0; k < 2 * period; ++k)
    {
        mm.process(one.param);
        const int n = k % period;
        const double expected = time + depth * std::cos(2.0 * M_PI * rate * n / kRate);
        worst = std::max(worst, std::fabs(mm.lastModulatedDelay() - expected));
    }
    EXPECT_LT(worst, 2e-3);
}

// The input gain drives only the line: at its lowest the echo is 30 dB below its level at the
// top, the dry signal unchanged.
TEST_F(AnalogDelay, MemoryManInputGainScalesOnlyTheEcho)
{
    const auto echo = [](float gain)
    {
        auto fx = settled("KELTO.MemoryMan", {{1, gain}, {2, 0.0f}, {0, 1.0f}, {4, 0.0f}, {5, 0.1f}}, 1);
        const Signal out = impulseResponse(*fx, 6000);
        float p = 0.0f;
        for (size_t i = 100; i < out[0].size(); ++i)
            p = std::max(p, std::fabs(out[0][i]));
        EXPECT_FLOAT_EQ(out[0][0], 1.0f + 0.0f);
        return p;
    };
    EXPECT_NEAR(20.0 * std::log10(echo(1.0f) / echo(0.0f)), 30.0, 0.1);
}

TEST_F(AnalogDelay, VintageDelayTracesEverySetParameter)
{
    LibCommon::sampleRate = kRate;
    FxDelayDM2 dm2;
    ::testing::internal::CaptureStdout();
    dm2.setParameter(1, 0.5f);
    dm2.setParameter(9, 0.25f);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "FxDelayDM2::setParameter, idx:1, value:0.500000\n"
                                                        "FxDelayDM2::setParameter, idx:9, value:0.250000\n");
    EXPECT_EQ(dm2.getParameter(9), 0.0f);
}

// After reset() the echo is silent at once, and the delay stands at its time: no glide.
TEST_F(AnalogDelay, ResetSilencesWithoutGlidingAgain)
{
    for (const char* id : {"KELTO.DelayDM3", "VintageDelay", "KELTO.MemoryMan"})
    {
        SCOPED_TRACE(id);
        auto fx = settled(id, {}, 1);
        fx->process({SignalGenerator::noise(30000, 6)}, kBlock);
        fx->fx().reset();
        const float target = delay(*fx).targetDelay();
        EXPECT_NEAR(delay(*fx).smoothedDelay(), target, 0.001f);
        const Signal out = fx->process(silence(1, 30000), kBlock);
        EXPECT_EQ(peak(out), 0.0f);
        EXPECT_NEAR(delay(*fx).smoothedDelay(), target, 23.0f) << "within the wow of its time";
    }
}

// Every effect here: indexes outside the table read 0; the process-wide generator is untouched.
TEST_F(AnalogDelay, TapeAndAnalogFamilyKeepToThemselves)
{
    const char* ids[] = {"KELTO.DelayEchoTape", "KELTO.Echoplex", "DelayRe201",
                         "KELTO.DelayDM3",      "VintageDelay",   "KELTO.MemoryMan"};
    std::srand(7);
    const int expected = std::rand();
    std::srand(7);
    for (const char* id : ids)
    {
        SCOPED_TRACE(id);
        auto fx = started(id, kRate);
        const int count = fx->fx().getNumParameters();
        EXPECT_EQ(fx->fx().getParameter(count), 0.0f);
        EXPECT_EQ(fx->fx().getParameter(-1), 0.0f);
        EXPECT_EQ(text(*fx, count), "0.0");
        EXPECT_EQ(text(*fx, -3), "0.0");
        fx->process(both(SignalGenerator::pluck(kRate, 110.0, 20000)), kBlock);
    }
    EXPECT_EQ(std::rand(), expected);
}
} // namespace
